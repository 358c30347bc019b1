#pragma once
// A main window in a temporary home, with scripted dialogs and the documentation
// of the build tree. Nothing touches the real home folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "receiver/appexit.h"
#include "receiver/de3701.h"
#include "receiver/dialogs.h"
#include "receiver/logic/globals.h"
#include "receiver/logic/startup.h"

// Puts a serial-port factory in place for the lifetime of the guard.
class TPortFactoryGuard {
public:
    explicit TPortFactoryGuard(TDE3701::PortFactory factory) : previous(TDE3701::SerialPortFactory())
    {
        TDE3701::SerialPortFactory() = factory;
    }
    ~TPortFactoryGuard() { TDE3701::SerialPortFactory() = previous; }
    TPortFactoryGuard(const TPortFactoryGuard &) = delete;
    TPortFactoryGuard &operator=(const TPortFactoryGuard &) = delete;

private:
    TDE3701::PortFactory previous;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        ResetSharedGlobals();
        ResetProcessExit();
        previousDialogs = SetDialogs(&dialogs);
    }

    void TearDown() override
    {
        window.reset();
        SetDialogs(previousDialogs);
        qputenv("HOME", savedHome);
        ResetSharedGlobals();
    }

    // Module initialisation and window creation, as at program start.
    void CreateWindow(const std::string &docDir = OMBRIX_TEST_DOC_DIR)
    {
        const TProgramVersion version{0, 3, 0, 13};
        InitVersionAndFolders(&version, home.path().toStdString(), docDir);
        window = std::make_unique<TDE3701>();
    }

    QString HomePath(const QString &rel) const { return home.path() + "/" + rel; }

    QTemporaryDir home;
    TScriptedDialogs dialogs;
    std::unique_ptr<TDE3701> window;

private:
    QByteArray savedHome;
    IDialogs *previousDialogs = nullptr;
};
