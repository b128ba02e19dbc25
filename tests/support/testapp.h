#pragma once
// Widget tests share one headless application object, created on first use.

class QApplication;

QApplication& TestApplication();
