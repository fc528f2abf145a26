// Speed of a key typed in a budget's notes of 2 MB and 8 MB, beside the floor: Qt's own
// editor, with nothing of the program behind it, holding the same notes and taking the
// same keys. A key is to cost what it changed, not what the notes hold: the ratio to the
// floor stays the same as the notes grow.

#include "bench/BenchProgram.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/WidgetTesting.h"
#include "workspace/MainWindow.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {
// Notes of about `bytes` bytes: lines of some 60 bytes, a "€" in each.
std::string NotesOf(size_t bytes) {
    std::string notes;
    for (int line = 0; notes.size() < bytes; ++line)
        notes += "Line " + std::to_string(line) + " of the notes: seeds, bulbs and \u20AC 12 of tools\r";
    return notes;
}

// The middle of the notes, in characters (each "€" one).
int Middle(const std::string& notes) {
    int characters = 0;
    for (size_t i = 0; i < notes.size() / 2; ++i)
        characters += (static_cast<unsigned char>(notes[i]) & 0xC0) != 0x80;
    return characters;
}

// One key typed and Backspace after it, so that the notes stay as they were.
[[gnu::noinline]] void TypeAndTakeBack(const std::function<void(const std::string&)>& press) {
    press("x");
    press(Chr(8));
}

// The first keys lay out what the editor shows, once.
void WarmUp(const std::function<void(const std::string&)>& press) {
    for (int i = 0; i < 3; ++i) {
        press("x");
        press(Chr(8));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("MB")->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);
}

void BM_NotesKey(benchmark::State& state) {
    SetUpProgram();
    const std::string notes = NotesOf(static_cast<size_t>(state.range(0)) << 20);
    auto main = MainWindow();
    main->BevelButton1->Push();
    main->notesFld->SetReadOnly(false);
    main->notesFld->SetText(notes);
    main->notesFld->SetSelStart(Middle(notes));
    auto press = [&](const std::string& key) { LayerTesting::SendKey(*main->notesFld, key); };
    WarmUp(press);
    for (auto _ : state)
        TypeAndTakeBack(press);
    main->notesFld->SetText("");
}
BENCHMARK(BM_NotesKey)->Apply(Sizes);

void BM_BareEditorKey(benchmark::State& state) {
    SetUpProgram();
    const std::string notes = NotesOf(static_cast<size_t>(state.range(0)) << 20);
    const auto press = LayerTesting::BareTextEditor(notes, Middle(notes));
    WarmUp(press);
    for (auto _ : state)
        TypeAndTakeBack(press);
}
BENCHMARK(BM_BareEditorKey)->Apply(Sizes);
} // namespace
