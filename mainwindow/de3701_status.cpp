// Status parsing and level reading.
#include "mainwindow/de3701.h"

#include <string_view>

#include "core/program/textconv.h"
#include "core/receiver/commands.h"
#include "core/receiver/rflevel.h"
#include "core/receiver/statusparser.h"

namespace {
// A receiver that answers the level query with empty replies without end must
// not keep the level poll reading for ever.
constexpr int MaxEmptyLevelReplies = 8;
}   // namespace

bool TDE3701::ReadLevelReply()
{
    // Empty replies are skipped; a time-out or a rejected reply ends the read.
    bool received = GetReply();
    for (int skipped = 0; received && RXReply.empty() && skipped < MaxEmptyLevelReplies; ++skipped)
        received = GetReply();
    return received;
}

bool TDE3701::ParseStatus()
{
    // Logging processes pending events, and a handler run there may read a new
    // reply into RXReply: parse a copy.
    const std::string reply = RXReply;
    TStatusContext ctx{RXState,    BWTable,    RXChannels,
                       CurChanIdx, CurChannel, FaultFlag,
                       RXModel,    RXIdent,    RXFirmware,
                       RXSerial,   LinkParams, [this](const std::string &line) { LogMessage(line); }};
    const TParseOutcome outcome = ParseStatusText(reply, ctx);
    if (outcome.IdentityRead) {
        LBRAXXXX->setText(QString::fromStdString(RXModel));
        const TIdentLabel label = IdentLabelFor(RXIdent);
        LBHFREC->setText(QString::fromStdString(label.Text));
        LBHFREC->setToolTip(QString::fromStdString(label.Hint));
    }
    return outcome.Ok;
}

void TDE3701::GetStatus()
{
    BusyFlag = true;
    for (const char *query : {CMD_QALL, CMD_QSQU, CMD_QCHAN, CMD_QRFAMP}) {
        // During channel recall or store selection the panel owns the channel number.
        if (std::string_view(query) == CMD_QCHAN &&
            (PanelState == Panel::ChanRecall || PanelState == Panel::ChanStore))
            continue;
        Exchange(query, {}, {.Parse = true});
    }
    if (!DltaActive)
        UpdateDisplay();
    BusyFlag = false;
}

void TDE3701::GetLevel()
{
    if (BusyFlag)
        return;
    BusyFlag = true;
    bool failed = false;
    const bool rf = RXState.MeterMode;
    const std::string keyword = rf ? "RFL" : "AFL";
    // Own exchange: empty replies are read past, and a missing one is not logged.
    if (!SendCommand(rf ? CMD_QRFL : CMD_QAFL, {})) {
        LogMessage(CommandFailedText());
        failed = true;
    } else {
        const bool received = ReadLevelReply();
        // A reply that failed its address or CRC check carries no level we can trust.
        if (received && RXReply.starts_with(keyword)) {
            const std::string reply = RXReply;
            const auto end = reply.find(';', keyword.size());
            const std::string digits = reply.substr(
                keyword.size(), end == std::string::npos ? std::string::npos : end - keyword.size());
            int32_t level = 0;
            if (TextToInt(digits, level)) {
                LevelStr = digits;
                (rf ? RXState.RFLevel : RXState.AFLevel) = level;
            } else {
                LogMessage(tr("Invalid value in reply field: ") + QString::fromStdString(reply));
            }
        }
    }
    if (failed) {
        LevelStr.clear();
        RXState.AFLevel = 255;
        RXState.RFLevel = 255;
    }
    BusyFlag = false;
}

std::string TDE3701::AdjustDecimalSeparator(const std::string &s) { return ::AdjustDecimalSeparator(s); }

double TDE3701::InterpolateRFLevel(int32_t code) { return ::InterpolateRFLevel(code); }
