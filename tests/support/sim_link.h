#pragma once
// The link settings that reach the receiver simulator: shared by the GUI
// tests and the benchmarks, so each says only where it differs.
#include <memory>
#include <string>

#include "core/program/globals.h"
#include "tools/sim/receiversimulator.h"

// Receiver 1 of 1 on `portName` (the simulator's pseudo-terminal) at 9600
// baud, framed as the simulator is configured and at its address. Parity,
// handshake and the other settings stay as they are.
inline void UseSimulatorLink(const std::string &portName, const TSimConfig &config = {})
{
    CommParms.PortName = portName;
    CommParms.Speed = 9600;
    CommParms.NumAddrChars = config.numAddrChars;
    CommParms.CRCEnabled = config.crc;
    CommParms.NumLCCChars = config.lcc ? 1 : 0;
    CommParms.NumRX = 1;
    CommParms.RXAddr[1] = config.address;
    CurrentRXNumber = 1;
    RXAddress = config.address;
}

// A fresh simulator with this configuration in place of `sim`, and the link
// settings to reach it (the rest at their defaults, even parity); false when
// it does not start.
inline bool RestartSimulator(std::unique_ptr<TReceiverSimulator> &sim, const TSimConfig &config)
{
    if (sim)
        sim->Stop();
    sim = std::make_unique<TReceiverSimulator>(config);
    if (!sim->Start())
        return false;
    CommParms = {};
    UseSimulatorLink(sim->SlavePath(), config);
    CommParms.Parity = 1;
    return true;
}
