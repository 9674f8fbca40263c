// SPDX-License-Identifier: MIT
// The form's fixed texts and layout as data: captions, field and button positions, and the
// messages of validation, the function files and the help viewer. Texts are in Czech
// without accents, byte for byte as the user sees them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc_types.h"

namespace app {

namespace form {

inline constexpr int FieldCount = 10;
inline constexpr int ButtonCount = 4;

// One editable field of the form, in window cells of the form window (columns 5-75,
// rows 5-22 of the screen).
struct FieldLayout {
  std::string_view label;
  int label_column, label_row;
  int text_column, text_row;
  int length;
};

// Index order is the Tab order and the line order of a function file.
inline constexpr std::array<FieldLayout, FieldCount> Fields{{
    {"Funkce z=f(x,y)", 3, 3, 3, 4, 65},
    {"Od X1", 5, 6, 10, 6, 16},
    {"Do X2", 35, 6, 40, 6, 16},
    {"Od Y1", 5, 8, 10, 8, 16},
    {"Do Y1", 35, 8, 40, 8, 16},  // Y2 keeps the label users know
    {"X", 3, 11, 4, 11, 6},
    {"Y", 15, 11, 16, 11, 6},
    {"X", 3, 14, 4, 14, 8},
    {"Y", 15, 14, 16, 14, 8},
    {"Z", 27, 14, 28, 14, 8},
}};

inline constexpr int FormulaField = 0;
inline constexpr int LastField = FieldCount - 1;

// Every field fits the form window (71 columns, 18 rows) on one row.
static_assert([] {
  for (const FieldLayout& f : Fields) {
    if (f.length < 1 || f.length > 255) return false;
    if (f.text_column + f.length - 1 > 71 || f.text_row > 18) return false;
    if (f.label_column + static_cast<int>(f.label.size()) > 71) return false;
  }
  return true;
}());

struct ButtonLayout {
  std::string_view caption;
  int column, row;
  std::uint8_t hot_scan;  // Alt + the caption's first letter
};

inline constexpr int KonecButton = 0, GrafButton = 1, ZoomButton = 2, RadButton = 3;

// Drawing order too. "\xF8" is the degree sign of the screen's code page.
inline constexpr std::array<ButtonLayout, ButtonCount> Buttons{{
    {"Konec", 51, 16, pc::scan::AltK},
    {"Graf", 30, 16, pc::scan::AltG},
    {"Zoom", 10, 16, pc::scan::AltZ},
    {"rad / \xF8", 50, 12, pc::scan::AltR},
}};

// A button with its shadow (caption + 6 cells) and its pressed face (one row lower, two
// cells right) stays inside the form window.
static_assert([] {
  for (const ButtonLayout& b : Buttons) {
    if (b.column + static_cast<int>(b.caption.size()) + 5 > 71 || b.row + 1 > 18) return false;
  }
  return true;
}());

// Screen texts of the form.
inline constexpr std::string_view Title = "The  Vektaris  of  function";
inline constexpr std::string_view CreditLine = "Vektaris - kresleni ploch z = f(x, y)";
inline constexpr std::string_view LinesCaption = "Pocet car ve smeru osy";
inline constexpr std::string_view VectorCaption = "Vektor pohledu do soustavy";

struct KeyLegend {
  std::string_view key, text;
};
inline constexpr std::array<KeyLegend, 4> BottomLegends{{
    {" F1", "napoveda"},
    {"F2", "uloz na disk"},
    {"F3", "nacti z disku"},
    {"  Alt+?", "stisk tlacitka"},
}};

inline constexpr std::string_view ClosingLine = "The End of the Vektaris.";
inline constexpr std::string_view GraphicsStartFailed =
    "Chyba pri inicializaci grafiky, chybi egavga.bgi nebo herc.bgi.";

// Validation.
inline constexpr std::string_view InputErrorTitle = "Vstupni udaje jsou chybne !!!";
inline constexpr std::string_view PressAnyKey = "Press any key.";
inline constexpr std::string_view BadSyntax = "Spatna syntaxe funkce !";
inline constexpr std::string_view BadX1 = "\"Od X\" neni cislo !";
inline constexpr std::string_view BadX2 = "\"Do X\" neni cislo !";
inline constexpr std::string_view BadXRange = "\"Od X\" neni mensi nez \"Do X\"";
inline constexpr std::string_view BadY1 = "\"Od Y\" neni cislo !";
inline constexpr std::string_view BadY2 = "\"Do Y\" neni cislo !";
inline constexpr std::string_view BadYRange = "\"Od Y\" neni mensi nez \"Do Y\"";
inline constexpr std::string_view BadNX = "\"Pocet car X\" neni (cele) cislo <1,60>";
inline constexpr std::string_view BadNY = "\"Pocet car Y\" neni (cele) cislo <1,60>";
inline constexpr std::string_view LowMemory = "Neni dostatek pemeti pro tolik car.";
inline constexpr std::string_view BadVectorX = "\"Vektor..X\" neni cislo !";
inline constexpr std::string_view BadVectorY = "\"Vektor..Y\" neni cislo !";
inline constexpr std::string_view BadVectorZ = "\"Vektor..Z\" neni cislo !";

// Function files.
inline constexpr std::string_view SaveTitle = "Ukladani na disk:";
inline constexpr std::string_view LoadTitle = "Nacitani z disku";
inline constexpr std::string_view FilesHeading = "Soubory na disku   *.fce";
inline constexpr std::string_view NamePrompt = "Zadej nazev souboru (bez pripony *.fce): ";
inline constexpr std::string_view Saving = "Ukladam soubor na disk.";
inline constexpr std::string_view NoSuchFile = "Lituji, ale tento soubor nexistuje.";
inline constexpr std::string_view NotSaved = "Lituji, ale soubor nelze ulozit.";
inline constexpr std::string_view PressAnyKeyShort = "Press any key";

// Help viewer.
inline constexpr std::string_view HelpPrompt = "Stiskni libovolnou klavesu.";
inline constexpr std::string_view HelpMissing = "Lituji soubor NAPOVEDY nenalezen.";

}  // namespace form

}  // namespace app
