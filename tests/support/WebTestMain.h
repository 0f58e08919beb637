#pragma once

#include "pages/PageScheme.h"

#include <QApplication>
#include <QtTest>

// QTEST_MAIN for suites that make web views: the page scheme must be registered before the application exists.
#define WEB_TEST_MAIN(TestClass)                                                                                       \
    int main(int argc, char* argv[]) {                                                                                 \
        pages::registerPageScheme();                                                                                   \
        QApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
