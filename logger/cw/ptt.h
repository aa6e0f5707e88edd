// SSB push-to-talk and the TX/RX indicator.
#pragma once

void TogglePtt();
// The CAPSLOCK command: CapsLock drives PTT again.
void GiveCapsLockBack();
// While the help pages cover the indicator the tick leaves it alone.
void HoldTxIndicator(bool held);
void UpdateTxIndicator();
void ShowTxMark();
