#pragma once
// A test against the local stand-in site with a cache of its own: a temporary directory
// published as the settings' cache, the external page downloader off and the program's site
// origin pointed at the stand-in while the test runs, the default settings again after it.

#include "foundation/settings.h"
#include "localsite/localsite.h"
#include "support/siteorigin.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class LocalSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Cache.isValid());
        TSettings settings;
        settings.TMP = CacheDir();
        PublishSettings(settings);
        UseExternalDownloader = false;
    }
    void TearDown() override { PublishSettings(TSettings{}); }

    std::string CacheDir() const { return Cache.path().toStdString() + "/"; }

    TLocalSite Site;
    TSiteOriginForTest Origin{Site.HttpOrigin()};
    QTemporaryDir Cache;
};
