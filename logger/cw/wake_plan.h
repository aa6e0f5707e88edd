// The slow tick's plan for a sleeping timer: the next tick that must run on
// time because it will show or start something.
#pragma once

// Called by the slow tick after its work, with the interrupt lock held.
void PlanTimerWake();
