#pragma once
// The modal message box with a short fixed text and an OK button, shown when a user action
// fails. Tests replace MessageBoxHook to record the text instead of waiting for a click.

#include <QString>

#include <functional>

class QWidget;

extern std::function<void(QWidget* parent, const QString& text)> MessageBoxHook;

void ShowMessage(QWidget* parent, const QString& text);
