// The font dialog: face, style, size, underline, strike-out and a text colour from the 16 colours
// of the colour lists. ChooseFont with Windows semantics, and the short form the property
// dialogs use (fw::ChooseFontOf).
//
// It goes through the modal driver (modal.h) as ModalKind::FontDialog, titled "Schriftart".
// A test answers it by the ids below:
//
//   script.answer("Schriftart")
//       .set(FONTDLG_FACE, "Times New Roman")  // a face by name (any name is taken)
//       .select(FONTDLG_STYLE, 3)              // "Fett"
//       .set(FONTDLG_SIZE, "14")               // points; the height becomes -14*96/72
//       .check(FONTDLG_UNDERLINE)
//       .set(FONTDLG_COLOR, "Hellrot")         // or select(FONTDLG_COLOR, 13)
//       .press(IDOK);                          // IDCANCEL or close() cancels
//
// and reads what it showed in script.shown(i).control(FONTDLG_...): the face, style, size and
// colour entries as they were when it ended (text and position), the checks, and in
// control(FONTDLG_SAMPLE)->text the face, height, weight, italic, underline and colour of the
// result ("Arial -16 700 0 1 #000080"); the record's text describes the preset the same way.
#pragma once

#include "platform/win/gdi/gdi.h"

#include <array>
#include <string>

enum : DWORD {
    CF_SCREENFONTS = 0x00000001,
    CF_PRINTERFONTS = 0x00000002,
    CF_BOTH = 0x00000003,
    CF_INITTOLOGFONTSTRUCT = 0x00000040,
    CF_EFFECTS = 0x00000100,
    CF_LIMITSIZE = 0x00002000,
};

// Control ids of the font dialog (for scripts).
enum : int {
    FONTDLG_FACE = 101,       // combo: the font families
    FONTDLG_STYLE = 102,      // combo: "Standard", "Kursiv", "Fett", "Fett Kursiv"
    FONTDLG_SIZE = 103,       // combo: sizes in points; any whole number 1..999 may be typed
    FONTDLG_UNDERLINE = 104,  // check "Unterstrichen" (with CF_EFFECTS)
    FONTDLG_STRIKEOUT = 105,  // check "Durchgestrichen" (with CF_EFFECTS)
    FONTDLG_COLOR = 106,      // combo: the 16 colour names (with CF_EFFECTS)
    FONTDLG_SAMPLE = 107,     // text: the sample; its record text describes the result
};

// The font dialog's set-up and answer (Windows CHOOSEFONT; the fields it uses).
struct CHOOSEFONT {
    DWORD lStructSize = 46;
    HWND hwndOwner = 0;
    HDC hDC = 0;                   // not used: screen fonts only
    LOGFONT* lpLogFont = nullptr;  // preset with CF_INITTOLOGFONTSTRUCT; answered on OK
    int iPointSize = 0;            // answered: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;        // preset and answered with CF_EFFECTS
    int nSizeMin = 0;              // CF_LIMITSIZE: the smallest and largest size in points
    int nSizeMax = 0;
};

// Runs the font dialog. TRUE on OK with the choice in *lpLogFont (height negative: a character
// height in screen pixels, 96 per inch; weight 400 or 700) and rgbColors; FALSE on cancel, and
// then nothing is written.
BOOL ChooseFont(CHOOSEFONT* cf);

namespace fw {

// The 16 colours of the colour list, in index order, and their names.
const std::array<COLORREF, 16>& FontDialogColours();
const std::array<const char*, 16>& FontDialogColourNames();

// A font as the property dialogs hold it.
struct FontChoice {
    std::string face;     // empty: the dialog was cancelled
    int height = 0;       // negative: character height in screen pixels
    int weight = 0;       // 700 bold
    bool italic = false;
    bool underline = false;
    COLORREF color = 0;
};

// The font dialog for screen fonts with effects (ChooseFont with CF_SCREENFONTS|CF_EFFECTS|
// CF_INITTOLOGFONTSTRUCT), preset with `preset`. Answers the choice; a cancelled dialog answers
// the preset with an empty face.
FontChoice ChooseFontOf(const FontChoice& preset, HWND owner = 0);

}  // namespace fw
