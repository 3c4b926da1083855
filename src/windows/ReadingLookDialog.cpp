#include "windows/ReadingLookDialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fontenum.h>
#include <wx/spinctrl.h>
#include <wx/xrc/xmlres.h>

#include "ui/AccessibleName.h"
#include "ui/Controls.h"
#include "ui/Utf8Text.h"
#include "windows/ReadingLookControls.h"

namespace quillmere {
namespace {

using namespace reading_look;

// The choice's rows, in the order of ReadingTheme.
constexpr int ThemeCount = 5;

wxColour ToColour(Rgb rgb) { return wxColour(rgb.red, rgb.green, rgb.blue); }

Rgb ToRgb(const wxColour& colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

int ToHundredths(double value) { return static_cast<int>(std::lround(value * 100)); }

}  // namespace

ReadingLookDialog::ReadingLookDialog(wxWindow* parent, ReadingLookCommands& commands) : commands_(commands) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", reading_look::Layout));
  theme_ = &ControlOf<wxChoice>(*this, ThemeChoice);
  foreground_ = &ControlOf<wxColourPickerCtrl>(*this, ForegroundPicker);
  background_ = &ControlOf<wxColourPickerCtrl>(*this, BackgroundPicker);
  font_ = &ControlOf<wxChoice>(*this, FontChoice);
  size_ = &ControlOf<wxSpinCtrl>(*this, SizeSpin);
  lineSpacing_ = &ControlOf<wxSpinCtrlDouble>(*this, LineSpacingSpin);
  paragraphSpacing_ = &ControlOf<wxSpinCtrlDouble>(*this, ParagraphSpacingSpin);
  indent_ = &ControlOf<wxCheckBox>(*this, IndentCheck);
  pageWidth_ = &ControlOf<wxSpinCtrl>(*this, PageWidthSpin);
  for (const auto& [control, caption] : {std::pair<wxWindow*, const char*>{theme_, ThemeCaption},
                                         {foreground_, ForegroundCaption},
                                         {background_, BackgroundCaption},
                                         {font_, FontCaption},
                                         {size_, SizeCaption},
                                         {lineSpacing_, LineSpacingCaption},
                                         {paragraphSpacing_, ParagraphSpacingCaption},
                                         {pageWidth_, PageWidthCaption}})
    NameByCaption(*control, *this, caption);

  font_->Append(Utf8Text("默认（中文字体）"));
  wxArrayString faces = wxFontEnumerator::GetFacenames();
  faces.Sort();
  font_->Append(faces);
  size_->SetRange(SmallestTextSize, LargestTextSize);
  lineSpacing_->SetRange(SingleLineSpacing / 100.0, WidestLineSpacing / 100.0);
  paragraphSpacing_->SetRange(0, WidestParagraphSpacing / 100.0);
  for (wxSpinCtrlDouble* spin : {lineSpacing_, paragraphSpacing_}) {
    spin->SetDigits(2);
    spin->SetIncrement(0.1);
  }
  pageWidth_->SetRange(0, WidestPageWidth);
  ShowValues(commands_.Shown(), commands_.ShownPoints());

  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Changed(); });
  Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { Changed(); });
  Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Changed(); });
  Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { Changed(); });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Changed(); });
}

void ReadingLookDialog::ShowValues(const ReadingLook& look, int points) {
  theme_->SetSelection(static_cast<int>(look.theme));
  foreground_->SetColour(ToColour(look.foreground));
  background_->SetColour(ToColour(look.background));
  const int face = look.font.empty() ? 0 : font_->FindString(Utf8Text(look.font));
  if (face == wxNOT_FOUND) font_->SetSelection(font_->Append(Utf8Text(look.font)));
  else font_->SetSelection(face);
  size_->SetValue(points);
  lineSpacing_->SetValue(look.lineSpacing / 100.0);
  paragraphSpacing_->SetValue(look.paragraphSpacing / 100.0);
  indent_->SetValue(look.indent != 0);
  pageWidth_->SetValue(look.pageWidth);
  foreground_->Enable(look.theme == ReadingTheme::Custom);
  background_->Enable(look.theme == ReadingTheme::Custom);
}

// The controls keep every value within its range; a page width under the
// narrowest is taken as the narrowest.
ReadingLook ReadingLookDialog::Look() const {
  ReadingLook look = commands_.Shown();
  look.theme = static_cast<ReadingTheme>(std::clamp(theme_->GetSelection(), 0, ThemeCount - 1));
  look.foreground = ToRgb(foreground_->GetColour());
  look.background = ToRgb(background_->GetColour());
  look.font = font_->GetSelection() <= 0 ? std::string() : font_->GetStringSelection().utf8_string();
  look.lineSpacing = std::clamp(ToHundredths(lineSpacing_->GetValue()), SingleLineSpacing, WidestLineSpacing);
  look.paragraphSpacing = std::clamp(ToHundredths(paragraphSpacing_->GetValue()), 0, WidestParagraphSpacing);
  look.indent = indent_->GetValue() ? IndentEm : 0;
  const int width = std::clamp(pageWidth_->GetValue(), 0, WidestPageWidth);
  look.pageWidth = width == 0 ? 0 : std::max(width, NarrowestPageWidth);
  return look;
}

int ReadingLookDialog::Points() const { return std::clamp(size_->GetValue(), SmallestTextSize, LargestTextSize); }

void ReadingLookDialog::Changed() {
  const ReadingLook look = Look();
  foreground_->Enable(look.theme == ReadingTheme::Custom);
  background_->Enable(look.theme == ReadingTheme::Custom);
  commands_.Try(look, Points());
}

void RunReadingLookDialog(wxWindow* parent, ReadingLookCommands& commands) {
  commands.BeginTrying();
  ReadingLookDialog dialog(parent, commands);
  if (dialog.ShowModal() == wxID_OK) commands.KeepTried();
  else commands.DropTried();
}

}  // namespace quillmere
