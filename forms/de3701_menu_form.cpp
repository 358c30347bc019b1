// The main menu tree: names, captions, check and radio entries with their
// groups and Tags, in the order shown.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "mainwindow/de3701.h"

namespace {

// Appends to the end of the menu, so the order of calls below is the order shown. Tag defaults to
// 0.
QAction *Entry(QMenu *menu, const char *name, const QString &caption, int tag = 0)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    SetTag(a, tag);
    return a;
}

// Check entries keep the default Tag of 0.
QAction *Check(QMenu *menu, const char *name, const QString &caption, bool checked)
{
    QAction *a = Entry(menu, name, caption);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

// Checked before joining the group: in an exclusive group, adding a checked action makes it the
// group's checked one. Tag and checked state come from the caller.
QAction *Radio(QMenu *menu, QActionGroup *group, const char *name, const QString &caption, int tag,
               bool checked = false)
{
    QAction *a = Entry(menu, name, caption, tag);
    a->setCheckable(true);
    a->setChecked(checked);
    group->addAction(a);
    return a;
}

// Besides returning the submenu, writes its menu action into `entry` and gives that action the
// same object name, so the entry can be reached as an action too.
QMenu *Sub(QMenu *parent, const char *name, const QString &caption, QAction *&entry)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    entry = m->menuAction();
    entry->setObjectName(QString::fromLatin1(name));
    return m;
}

}   // namespace

// menuBar() creates the bar if the window has none. Menus and entries appear in exactly the order
// they are added here.
void TDE3701::BuildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");

    // An ampersand marks the next letter as the keyboard mnemonic; it is not shown.
    MFile = bar->addMenu("&File");
    MFile->setObjectName("MFile");
    MLSTATE = Entry(MFile, "MLSTATE", "&Load state");
    MSSTATE = Entry(MFile, "MSSTATE", "&Save state");
    MSCHANN = Entry(MFile, "MSCHANN", "&Save channel");
    MSAVEAUX = Entry(MFile, "MSAVEAUX", "Save to AUX");
    MFile->addSeparator();
    MMANST = Entry(MFile, "MMANST", "&Manage states");
    MMANCH = Entry(MFile, "MMANCH", "&Manage channels");
    MFile->addSeparator();
    MExit = Entry(MFile, "MExit", "&Exit");

    MOTHER = bar->addMenu("O&ther functions");
    MOTHER->setObjectName("MOTHER");
    MRXINFO = Entry(MOTHER, "MRXINFO", "Receiver &info");
    MOTHER->addSeparator();
    MSETALLSCF = Entry(MOTHER, "MSETALLSCF", "&Set scan flag for all channels");
    MRESETALLSCF = Entry(MOTHER, "MRESETALLSCF", "&Reset scan flag for all channels");
    MUPFCHANLIST = Entry(MOTHER, "MUPFCHANLIST", "&Update channel list");
    MOTHER->addSeparator();
    MBITEUCONF = Entry(MOTHER, "MBITEUCONF", "Unit &Confidence BITE");
    MFACTBITE = Entry(MOTHER, "MFACTBITE", "&Factory BITE (continuous)");
    MFFBITE = Entry(MOTHER, "MFFBITE", "&Fault finding BITE");
    MOTHER->addSeparator();
    MDETERRLIST = Entry(MOTHER, "MDETERRLIST", "Show &error list");
    MOTHER->addSeparator();
    MRXFREQSCAN = Entry(MOTHER, "MRXFREQSCAN", "RX &frequency scan");
    MBSCANW = Entry(MOTHER, "MBSCANW", "Band &Scan window");
    MOTHER->addSeparator();
    MRSTATE = Entry(MOTHER, "MRSTATE", "Restore current state");

    MOptions = bar->addMenu("&Options");
    MOptions->setObjectName("MOptions");
    MSERPARMS = Entry(MOptions, "MSERPARMS", "&Communication parameters...");
    MLOCKRX = Check(MOptions, "MLOCKRX", "&Lock receiver in remote", true);
    MOptions->addSeparator();
    MUSEPROGCH = Check(MOptions, "MUSEPROGCH", "Use &program channels", true);
    MOptions->addSeparator();
    MTCP = Entry(MOptions, "MTCP", "&TCP server address:port");
    MOptions->addSeparator();
    MRFAMP = Sub(MOptions, "MRFAMP", "&RF amplifier", MRFAMPAction);
    // The group is parented to the window and is exclusive by default. None of the three RF
    // entries is checked at build time.
    auto *rfGroup = new QActionGroup(this);
    MRFAMPOFF = Radio(MRFAMP, rfGroup, "MRFAMPOFF", "&OFF", 0);
    MRFAMPON = Radio(MRFAMP, rfGroup, "MRFAMPON", "O&N", 1);
    MRFAMPAUTO = Radio(MRFAMP, rfGroup, "MRFAMPAUTO", "&Auto", 2);
    // The S-meter entry starts unchecked.
    MSmeter = Check(MOptions, "MSmeter", "Enable &S-meter", false);
    MSETKHZT = Sub(MOptions, "MSETKHZT", "Set &kHz per turn", MSETKHZTAction);
    auto *khzGroup = new QActionGroup(this);
    // Tags are Hz per turn: "0.5" kHz carries 500, "100" carries 100000.
    M0P5KHZT = Radio(MSETKHZT, khzGroup, "M0P5KHZT", "&0.5", 500);
    M1KHZT = Radio(MSETKHZT, khzGroup, "M1KHZT", "&1", 1000, true);   // matches HzPerTurn = 1000
    M10KHZT = Radio(MSETKHZT, khzGroup, "M10KHZT", "&10", 10000);
    M100KHZT = Radio(MSETKHZT, khzGroup, "M100KHZT", "&100", 100000);
    // The timed entry carries Tag 0, outside the Hz series of the others.
    MTIMED = Radio(MSETKHZT, khzGroup, "MTIMED", "&Timed", 0);
    MRESTSTATE = Check(MOptions, "MRESTSTATE", "&Restore previous state after scan", false);
    MCONTBITE = Check(MOptions, "MCONTBITE", "Enable continuous &BITE results display", true);
    MOptions->addSeparator();
    MLEDC = Sub(MOptions, "MLEDC", "LCD &color", MLEDCAction);
    auto *colorGroup = new QActionGroup(this);
    // All three colour entries carry Tag 0, so they can be told apart only by the action itself,
    // not by Tag. Yellow starts checked.
    MBlack = Radio(MLEDC, colorGroup, "MBlack", "&Black", 0);
    MBlue = Radio(MLEDC, colorGroup, "MBlue", "B&lue", 0);
    MYellow = Radio(MLEDC, colorGroup, "MYellow", "&Yellow", 0, true);
    MOptions->addSeparator();
    MFONTMAGN = Sub(MOptions, "MFONTMAGN", "Font &magnification", MFONTMAGNAction);
    auto *magGroup = new QActionGroup(this);
    // Each magnification entry's Tag equals its percentage, such as 125 for "125%". None is
    // checked at build time.
    MMAG100 = Radio(MFONTMAGN, magGroup, "MMAG100", "&100%", 100);
    MMAG110 = Radio(MFONTMAGN, magGroup, "MMAG110", "&110%", 110);
    MMAG125 = Radio(MFONTMAGN, magGroup, "MMAG125", "1&25%", 125);
    MMAG150 = Radio(MFONTMAGN, magGroup, "MMAG150", "1&50%", 150);
    MMAG175 = Radio(MFONTMAGN, magGroup, "MMAG175", "1&75%", 175);
    MMAG200 = Radio(MFONTMAGN, magGroup, "MMAG200", "&200%", 200);
    MOptions->addSeparator();
    MMAGALLF = Check(MOptions, "MMAGALLF", "Magnify &all fonts", false);
    MOptions->addSeparator();
    // Starts unchecked, as do the command-display entries below.
    MENALL = Check(MOptions, "MENALL", "Enable &all controls", false);
    MOptions->addSeparator();
    MSHOWC = Check(MOptions, "MSHOWC", "Show &RX commands", false);
    MSHOWHAMLIB = Check(MOptions, "MSHOWHAMLIB", "Show &Hamlib commands", false);
    MOptions->addSeparator();
    MRXADD = Entry(MOptions, "MRXADD", "Receiver address");
    // Created like the others but hidden, so it is in the menu tree without being shown.
    MRXADD->setVisible(false);

    // Left empty at build time; nothing here adds entries to it.
    MChannels = bar->addMenu("&Channels");
    MChannels->setObjectName("MChannels");

    MHelp = bar->addMenu("&Help");
    MHelp->setObjectName("MHelp");
    MABOUT = Entry(MHelp, "MABOUT", "&About");
    MMAN = Entry(MHelp, "MMAN", "&Manual");
    MGNULIC = Entry(MHelp, "MGNULIC", "&GNU License");
}
