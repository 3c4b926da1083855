/*
 * Every change of look goes through Draw, which records the look and size before handing them to
 * the window, so a trial can later be stored from that record or replaced by the kept values.
 */
#include "commands/ReadingLookCommands.h"

#include <algorithm>
#include <utility>

namespace quillmere {

ReadingLookCommands::ReadingLookCommands(KeptReadingLook& kept, TextSize& textSize, Show show)
    : kept_(kept), textSize_(textSize), show_(std::move(show)), shown_(kept.Look()),
      shownPoints_(textSize.Points()) {}

void ReadingLookCommands::Draw(const ReadingLook& look, int points) {
  shown_ = look;
  shownPoints_ = points;
  show_(shown_, shownPoints_);
}

void ReadingLookCommands::ShowKept() { Draw(kept_.Look(), textSize_.Points()); }

void ReadingLookCommands::CycleTheme() {
  // Starts from the kept look, so nothing merely tried gets stored.
  ReadingLook look = kept_.Look();
  look.theme = NextTheme(look.theme);
  kept_.Keep(look);
  Draw(look, textSize_.Points());
}

void ReadingLookCommands::SetTextSize(int points) {
  textSize_.Set(points);
  // Reads the size back, as Set may have clamped it.
  Draw(kept_.Look(), textSize_.Points());
}

void ReadingLookCommands::BeginTrying() { trying_ = true; }

void ReadingLookCommands::Try(const ReadingLook& look, int points) {
  // Clamped before drawing, because KeepTried stores the size recorded here.
  Draw(look, std::clamp(points, SmallestTextSize, LargestTextSize));
}

void ReadingLookCommands::KeepTried() {
  trying_ = false;
  kept_.Keep(shown_);
  textSize_.Set(shownPoints_);
}

void ReadingLookCommands::DropTried() {
  trying_ = false;
  ShowKept();
}

}  // namespace quillmere
