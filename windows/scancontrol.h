#pragma once
// What the channel-scan and frequency-scan windows share: the receiver's own
// scan started and stopped with "SCAN", the closing steps, and the red
// fields of a refused Apply.
#include <QColor>

class QPushButton;
class QWidget;

// A scan may start or go on: the receiver is on and the program is not ending.
// Switched off (or lost) in the middle, a scan ends instead of sending every
// step to a closed port.
bool ScanMayRun();

// The scan ended without the receiver: ScanActive cleared, the annunciator hidden,
// the button back to "Start Scan"; the panel state is left as it is (off).
void EndScanWithoutReceiver(QPushButton *button);

// One press of a Start/Stop button for a scan the receiver runs (action 1
// frequency, 2 channels): ScanActive toggled with the SCAN annunciator, then,
// unless another exchange is running, "SCAN" started or stopped and the caption changed.
void ToggleReceiverScan(int action, int direction, QPushButton *button);

// Close: ScanActive cleared, the receiver's scan stopped when `stopReceiverScan`,
// the window hidden, the panel back to normal (and to the state saved before
// the scan when the menu says so), the status read and the panel redrawn.
void CloseScanWindow(QWidget *window, bool stopReceiverScan, int direction);

// Font colour of an edit; an invalid colour gives the default back.
void SetFontColour(QWidget *edit, const QColor &colour = QColor());
