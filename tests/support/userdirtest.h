#pragma once
// A test with a per-user directory of its own: Dir + ".qubo/", in a temporary directory Dir
// (the per-user directory itself is not made), and the one before again after the test.

#include "foundation/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class UserDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temporary.isValid());
        Dir = Temporary.path().toStdString() + "/";
        Previous = UserDir();
        SetUserDir(Dir + ".qubo/");
    }
    void TearDown() override { SetUserDir(Previous); }

    std::string Dir;   // with its trailing "/"

private:
    QTemporaryDir Temporary;
    std::string Previous;
};
