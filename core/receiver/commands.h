#pragma once
// The receiver's command words: the whole vocabulary the program sends.
// Each is passed as the first argument of TDE3701::SendCommand; the parameter
// text (second argument) is built with the helpers of paramformat.h.
// Queries begin with "Q" and take no parameters, except CMD_QBCON.

// Wake-up: the empty command with empty parameters; the receiver answers the
// poll with an empty reply once it is ready.
inline constexpr char CMD_WAKEUP[] = "";

// ---- Settings
inline constexpr char CMD_F[] = "F";           // tune: frequency in Hz, decimal
inline constexpr char CMD_M[] = "M";           // mode 0..8
inline constexpr char CMD_B[] = "B";           // filter: type,number ("%1D,%0.2D": 1,05)
inline constexpr char CMD_AGC[] = "AGC";       // AGC mode,time
inline constexpr char CMD_BFO[] = "BFO";       // BFO offset in Hz, "-" when negative
inline constexpr char CMD_SQU[] = "SQU";       // squelch "1" on, "0" off
inline constexpr char CMD_MUTE[] = "MUTE";     // loudspeaker "1" muted, "0" not muted
inline constexpr char CMD_CORL[] = "CORL";     // COR/squelch level 0..255
inline constexpr char CMD_G[] = "G";           // IF gain 0..255
inline constexpr char CMD_RFAMP[] = "RFAMP";   // RF amplifier "0" off, "1" on, "2" automatic
inline constexpr char CMD_REM[] = "REM";       // "0" local, "1" remote, "2" remote with front panel locked
inline constexpr char CMD_CHAN[] = "CHAN";     // recall a receiver channel 0..99 (two characters)
inline constexpr char CMD_STRE[] = "STRE";     // store into a receiver channel
inline constexpr char CMD_DLTA[] = "DLTA";     // enter the receiver's channel display (ended by CMD_RCL)
inline constexpr char CMD_RCL[] = "RCL";       // end a channel display, entry or BITE run
inline constexpr char CMD_FLG[] = "FLG";       // scan flag of the current receiver channel "1"/"0"
inline constexpr char CMD_CHGF[] = "CHGF";     // scan flag of all receiver channels "1"/"0"
inline constexpr char CMD_BITE[] = "BITE";     // BITE level,test ("%3.3d" test: 2,001)
inline constexpr char CMD_SCAN[] =
    "SCAN";   // action,direction: action 0 stop, 1 frequency, 2 channel; 0 up, 1 down
inline constexpr char CMD_SCCH[] = "SCCH";   // channel-scan parameters
inline constexpr char CMD_SCFR[] = "SCFR";   // frequency-scan parameters

// ---- Queries
inline constexpr char CMD_QALL[] = "QALL";   // full status
inline constexpr char CMD_QSQU[] = "QSQU";
inline constexpr char CMD_QCHAN[] = "QCHAN";
inline constexpr char CMD_QRFAMP[] = "QRFAMP";
inline constexpr char CMD_QAFL[] = "QAFL";   // AF level code
inline constexpr char CMD_QRFL[] = "QRFL";   // RF level code
inline constexpr char CMD_QAGC[] = "QAGC";
inline constexpr char CMD_QB[] = "QB";
inline constexpr char CMD_QCORL[] = "QCORL";
inline constexpr char CMD_QG[] = "QG";
inline constexpr char CMD_QSN[] = "QSN";         // serial number
inline constexpr char CMD_QID[] = "QID";         // model and identification
inline constexpr char CMD_QSW[] = "QSW";         // firmware versions
inline constexpr char CMD_QLINK[] = "QLINK";     // link settings
inline constexpr char CMD_QBWL[] = "QBWL";       // filter list
inline constexpr char CMD_QBCON[] = "QBCON";     // details of one filter: type,number in plain decimal (1,1)
inline constexpr char CMD_QBITE[] = "QBITE";     // BITE state, read by position
inline constexpr char CMD_QFAULT[] = "QFAULT";   // fault code, read by position
inline constexpr char CMD_QSCAN[] = "QSCAN";     // scan state, read by position
inline constexpr char CMD_QSCCH[] = "QSCCH";     // channel-scan parameters, read by position
inline constexpr char CMD_QSCFR[] = "QSCFR";     // frequency-scan parameters, read by position
