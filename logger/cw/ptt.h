// SSB push-to-talk and the TX/RX indicator.
#pragma once

void TogglePtt();
void UpdateTxIndicator();
void ShowTxMark();
