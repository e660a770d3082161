#pragma once

// The busy cursor over every window of the program, for work that keeps the one thread from
// taking events: ShowBusyCursor(true) before it, ShowBusyCursor(false) after. The change
// reaches the window system at once, so that it shows while the work runs; no event is
// handled meanwhile, so input made during the work is taken afterwards. Calls nest.
void ShowBusyCursor(bool busy) noexcept;
