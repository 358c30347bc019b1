#pragma once
// The serial link to the receiver: the port and its state, the framing of
// commands and polls, the RTS/CTS handshake, the acknowledgement with its
// retries, the reply reader and checks, the exchanges built on them, the
// wake-up and the loss of the device. It reads the link settings (CommParms,
// RXAddress) and leaves its results where every caller looks for them
// (RXReply, LCCBits, BusyFlag, LevelReadEnabled, SerHandle); everything else
// goes through its host.
//
// Everything is synchronous. Each log line lets other handlers run, and one of
// them may close the port meanwhile, or the device may go away: a send or a
// read looks again at each such point and, when the line is gone, ends at once
// with false, RXReply one NUL byte and BusyFlag clear.
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/program/activities.h"
#include "core/receiver/linkframe.h"
#include "link/handshake.h"
#include "link/serialport.h"

// What the link needs from the program around it.
class ILinkHost {
public:
    virtual ~ILinkHost() = default;
    // A line for the message pane; other handlers may run meanwhile.
    virtual void LogMessage(const QString &text) = 0;
    // "Show &RX commands": every frame sent and received is logged.
    virtual bool ShowReceiverCommands() const = 0;
    // After a command: whether the level poll may read again; no value
    // leaves it as it is (the S-meter is switched off).
    virtual std::optional<bool> LevelPollAfterSend() const = 0;
    // An exchange's reply (RXReply) into the receiver state; false when it does not parse.
    virtual bool ParseReply() = 0;
    // The device went away and the port is closed: stop at once whatever polls
    // the line. The loss is logged right after.
    virtual void StopPolling() = 0;
    // Then, unless the wake-up met the loss (power-on asks what to do then):
    // the rest of it is the host's, once the handler that met it has returned.
    virtual void DeviceLost(unsigned opening) = 0;
};

// What Exchange logs when the reply after an acknowledged command does not come.
enum class TNoReplyLog {
    NotReceived,                // "Reply not received."
    NotAcknowledged,            // "Command not acknowledged, reason:"
    NotAcknowledgedWithReply,   // the same, followed directly by RXReply
    CommandFailed,              // "Command failed.", as when the command itself fails
};

struct TExchangeOptions {
    bool Parse = false;   // parse the reply into RXState ("ParseStatus failed." when it does not)
    TNoReplyLog OnNoReply = TNoReplyLog::NotReceived;
    int ReplyDelayMs = 0;                        // a plain pause between acknowledgement and reply
    std::optional<std::string> *Ack = nullptr;   // set to the acknowledgement's payload when acknowledged
    bool Quiet = false;                          // no failure line of its own (the link layer's stay)
};

class TLink {
    Q_DECLARE_TR_FUNCTIONS(TLink)

public:
    explicit TLink(ILinkHost &host) : host(host) {}
    TLink(const TLink &) = delete;
    TLink &operator=(const TLink &) = delete;

    // Serial ports are made here; tests put in a fake or a simulator port.
    using TPortFactory = std::unique_ptr<ISerialPort> (*)();
    static TPortFactory SerialPortFactory();
    static TPortFactory
    SetSerialPortFactory(TPortFactory factory);   // returns the previous one; nullptr: real ports

    bool OpenPort();   // open and set up CommParms.PortName
    void ClosePort(bool dropLines);
    ISerialPort *Port() const { return port.get(); }
    // Counts the port's openings: an operation notes the one it started on.
    unsigned Openings() const { return portOpenings; }
    // Commands sent so far, by any caller.
    uint64_t CommandsSent() const { return commandsSent; }

    // One command with its poll, up to six attempts until it is acknowledged;
    // true when it was and both frames went out whole. RXReply: the acknowledgement's payload.
    bool SendCommand(const std::string &cmd, const std::string &param);
    // One reply into RXReply; true when it came whole, from RXAddress, with its CRC.
    bool GetReply();
    // The command, the reply after it and, with Parse, that reply parsed. The
    // first step that fails is logged ("Command failed.", the TNoReplyLog text,
    // "ParseStatus failed.") and ends it with false.
    bool Exchange(const std::string &cmd, const std::string &param = {}, TExchangeOptions options = {});

    // Empty commands until the receiver answers with an empty reply or 3 s have passed.
    bool OpenRemote();
    bool CloseRemote();     // "REM" "0": local control
    void ReleaseKBLock();   // "REM" "1", no reply read
    bool SetRXFreq();       // "F" RXState.FreqHz; SavedRXState := RXState when answered

    // An operation has put the receiver into its channel display or a BITE
    // level; only "RCL" ends that. Forgotten when the port closes.
    void NoteReceiverAwaitsRcl() { receiverAwaitsRcl = true; }
    bool ReceiverAwaitsRcl() const { return receiverAwaitsRcl; }
    void SendRcl();

    // The link's failure lines, spelled once for every caller.
    static QString CommandFailedText();
    static QString ReplyNotReceivedText();
    static QString ParseFailedText();
    static QString NotAcknowledgedText();

private:
    // OpenRemote is polling for the receiver.
    bool WakeUpRunning() const { return Activities().Running(TActivity::WakeUp, this); }
    // Thrown by EnsureLine when the line is gone; SendCommand and GetReply end there.
    struct TLineGone {};
    template <typename Operation> bool UnlessLineGone(Operation operation);
    void EnsureLine();
    void DeviceLost();

    // The settings a command keeps through all its attempts: those in force when it began.
    struct TCommandSettings {
        int32_t protocol = 0;
        LinkFrame::TFrameFormat format;
    };
    bool Send(const std::string &cmd, const std::string &param);
    bool WriteAttempt(const TCommandSettings &settings, const std::string &cmd, const std::string &param);
    bool ReadReply();
    bool ReadFrame();
    bool CheckFrame();
    void LogWrongAddress(bool numeric, int32_t address, const std::string &text);
    void DiscardPendingReply();
    bool WakeUpRound();
    void PaceLikeSilence(int64_t since);

    bool Handshake(int32_t protocol, TLinkMoment moment);
    bool WaitForCTS(int limitMs);
    bool WriteFrame(const std::string &frame);
    void Show(const QString &prefix, const std::string &frame);
    void NoteLineRefused(bool setup);

    ILinkHost &host;
    std::unique_ptr<ISerialPort> port;
    bool modemLinesUsable = true;   // false once the device refused DTR/RTS: CTS is not waited for
    bool setupRefusalLogged = false;
    bool lineRefusalLogged = false;
    bool replyPending = false;          // the receiver still owes the reply to a poll
    bool lastReadComplete = false;      // the last read got a whole message, good or bad
    bool wakeUpAddressLogged = false;   // this wake-up round logged a wrong address
    bool receiverAwaitsRcl = false;
    unsigned portOpenings = 0;   // counts OpenPort calls
    uint64_t commandsSent = 0;
};
