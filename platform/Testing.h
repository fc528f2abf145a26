#pragma once
// What tests need of the layer beyond the program's own calls.

namespace LayerTesting {
// Sets up Qt for tests (offscreen) with virtual time.
void Init(int& argc, char** argv);
// Delivers pending Qt events (paints, resizes, deferred deletes).
void ProcessEvents();
// Forgets every window and releases module state, so the next test starts afresh.
void Reset();
} // namespace LayerTesting
