#pragma once
// A main window whose serial port is open on the receiver simulator, with the
// filter lists filled as power-on fills them and the status read once, so a
// test can press keys and compare the commands the simulator received.
#include <QComboBox>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/mainwindow_fixture.h"
#include "tests/support/sim_link.h"
#include "tools/sim/receiversimulator.h"

// The commands the simulator received that are not queries: what changed the receiver.
inline std::vector<std::string> SettingCommands(const TReceiverSimulator &sim)
{
    std::vector<std::string> out;
    for (const std::string &c : sim.Commands())
        if (!c.starts_with("Q"))
            out.push_back(c);
    return out;
}

class ReceiverFixture : public MainWindowFixture {
protected:
    // Upper-sideband, lower-sideband and symmetric filters with distinct widths.
    static std::vector<TSimFilter> TestFilters()
    {
        return {
            {1, 1, 1, 0.3, 2.7, 0},   {1, 2, 2, 0.3, 3.3, 0},   {2, 1, 3, -2.7, -0.3, 0},
            {2, 2, 4, -3.3, -0.3, 0}, {2, 3, 5, -6.3, -0.3, 0}, {3, 1, 6, -0.5, 0.5, 0},
            {3, 2, 7, -1.5, 1.5, 0},  {3, 3, 8, -3.0, 3.0, 0},  {3, 4, 9, -6.0, 6.0, 0},
        };
    }
    // AM on 7 MHz, the 3 kHz symmetric filter, AGC LONG, squelch off.
    static TSimState TestState()
    {
        TSimState s;
        s.freqHz = 7000000;
        s.mode = 3;
        s.filters = TestFilters();
        s.bwType = 3;
        s.bwNumber = 2;
        s.agcMode = 0;
        s.agcTime = 2;
        s.squelchOn = false;
        return s;
    }

    void TearDown() override
    {
        window.reset();
        if (sim)
            sim->Stop();
        sim.reset();
        MainWindowFixture::TearDown();
    }

    void StartReceiver(const TSimState &state = TestState(), const TSimConfig &config = {})
    {
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        sim = std::make_unique<TReceiverSimulator>(config);
        sim->SetState(state);
        ASSERT_TRUE(sim->Start());
        UseSimulatorLink(sim->SlavePath(), config);
        ASSERT_TRUE(window->OpenPort());
        window->MSmeter->setChecked(false);   // no level poll between the commands under test
        FillFilterLists(state.filters);
        PanelState = Panel::Normal;
        window->GetStatus();
        window->SetBWCombo();
        ASSERT_EQ(RXState.Mode, state.mode) << "status read before the test";
        sim->ClearLog();
        window->MSGDblClick();   // an empty message pane to start from
    }

    // Another receiver state, read into the program as after power-on.
    void ResetReceiver(const TSimState &state)
    {
        sim->SetState(state);
        window->GetStatus();
        window->SetBWCombo();
        ASSERT_EQ(RXState.Mode, state.mode);
        sim->ClearLog();
    }

    // What power-on stores from the receiver's filter list and filter details.
    static void FillFilterLists(const std::vector<TSimFilter> &filters)
    {
        BWList1Count = BWList2Count = BWList3Count = 0;
        BWTable = {};
        std::size_t i = 0;
        for (const TSimFilter &f : filters) {
            TBandwidth b;
            b.BWType = f.type;
            b.BWNumber = f.number;
            b.Position = f.position;
            b.FLow = static_cast<int32_t>(f.lowKHz * 1000.0 + (f.lowKHz < 0 ? -0.5 : 0.5));
            b.FHigh = static_cast<int32_t>(f.highKHz * 1000.0 + (f.highKHz < 0 ? -0.5 : 0.5));
            b.BWHz = b.FHigh - b.FLow;
            BWTable[i++] = b;
            auto add = [&b](std::array<TBandwidth, 16> &list, int32_t &count) {
                list[std::size_t(count++)] = b;
            };
            if (f.type == 1)
                add(BWList1, BWList1Count);
            else if (f.type == 2)
                add(BWList2, BWList2Count);
            else if (f.type == 3)
                add(BWList3, BWList3Count);
        }
        BWTable[i].BWType = BWTable[i].BWNumber = -1;
        BWCount = static_cast<int32_t>(i);
    }

    // The commands the simulator received since the last ClearLog.
    std::vector<std::string> Sent() const { return sim->Commands(); }

    std::unique_ptr<TReceiverSimulator> sim;
};

inline QStringList ComboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Status queries of a full status read, in their order.
inline std::vector<std::string> WithStatus(std::vector<std::string> commands)
{
    for (const char *q : {"QALL", "QSQU", "QCHAN", "QRFAMP"})
        commands.push_back(q);
    return commands;
}
