// vk_e7: the evaluation program's own routines and its program-wide state.
// The routines shared with the statistics library are in vk_basis.h.
#pragma once

#include "evaluation/vk_basis.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Capacity of the sample.
constexpr int MAX_ELEMENTE = 2200;

// Exit status of a run that ended through a fault (the normal end has 0).
constexpr int VK_STATUS_FEHLER = 1;

// Program-wide state, set by main and read by the evaluation.
extern float stichprobe[MAX_ELEMENTE]; // the values in file order; vornek sorts them in place
extern int16_t anzahl;                 // number of values read
extern int16_t vert;                   // 1 normal distribution, 2 log-normal distribution (ln)
extern float alpha;                    // significance level, always 0.05f
extern std::FILE* protokoll;           // the report "Protokol" (null if it could not be created)

// The driver: checks the arguments, reads the sample, writes the report header and runs the
// evaluation. Never returns: every end goes through abbruch.
int vk_e7_main(int argc, char** argv);

// The usage box on standard output.
void eingabe_hilfe();

// The exit routine with an explicit exit status: closes the files still open, writes
// "exit: <meldung>" to "abbruch.err" and ends the program. A file that cannot be written to its
// end turns a normal end (status 0) into a fault with that file's message; if "abbruch.err"
// itself cannot be written, the message goes to the error output and the status is
// VK_STATUS_FEHLER. abbruch(meldung) of vk_basis.h is abbruch(meldung, VK_STATUS_FEHLER).
[[noreturn]] void abbruch(const std::string& meldung, int status);

// The files the program writes. ergebnis_oeffnen creates one for writing (a file that is there
// is emptied) and returns null if it cannot. ergebnis_schreiben_roh writes bytes to it (a null
// stream is passed over), ergebnis_schliessen flushes and closes it (null is passed over); a
// write, flush or close that fails ends the run through abbruch with schreibfehler_meldung.
// ergebnis_zu closes like ergebnis_schliessen but returns the cause of a failure (an errno
// value, 0 if none) instead of ending the run.
// ergebnisse_schliessen closes every file still open (abbruch, before the program ends) and
// returns the message of the first that failed, or an empty text; ergebnisse_vergessen drops
// what a run that did not end through abbruch left (a run starts with none open).
std::FILE* ergebnis_oeffnen(const char* name);
// ergebnis_oeffnen for a file the run cannot do without: one that cannot be created ends the run
// through abbruch with a message naming it.
std::FILE* ergebnis_anlegen(const char* name);
void ergebnis_schreiben_roh(std::FILE* aus, const void* daten, size_t laenge);
void ergebnis_schliessen(std::FILE* datei);
int ergebnis_zu(std::FILE* datei);
std::string ergebnisse_schliessen();
void ergebnisse_vergessen();
// The name the file was created with (null for a stream not created by ergebnis_oeffnen), and
// the message for a file that could not be written, with the cause fehler_nr (an errno value).
const char* ergebnis_name(std::FILE* datei);
std::string schreibfehler_meldung(const char* name, int fehler_nr);

// Reads the sample from an open input stream into stichprobe and anzahl (as main reads it: at most
// MAX_ELEMENTE values, white-space separated, a 0x1A byte ends the data). Ends the run through
// abbruch on a value that is not a finite number or on too many values. Returns whether a value
// below -1e-6 was read.
bool probe_lesen(std::FILE* ein);

// Output to a result file: the text is formatted like printf and every "\n" goes to the file as
// CR LF; a number that is not finite (a value that could not be computed) is written as
// kNichtBerechenbar, right-aligned in its width. A null stream is skipped. dos_schreiben writes a
// text as it stands, with the same line ends. Both write through ergebnis_schreiben_roh.
constexpr const char* kNichtBerechenbar = "n.b.";
void dos_printf(std::FILE* aus, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void dos_schreiben(std::FILE* aus, const char* text, size_t laenge);

// The text of printf's "%.<nachkomma>f" for wert (the correctly rounded fixed form, as printf
// gives it), written from ziel on (up to ende); returns the end of the text. Much faster than
// printf, which counts for the 13200 numbers of a full point file.
char* fest(char* ziel, char* ende, double wert, int nachkomma);

// One line of "vornek.pkt": "%5d %f %f %f %f %f %f \n" with i and the six numbers, written
// from ziel on (which has room for PUNKT_ZEILE_MAX characters); returns its end. punkt_schreiben
// writes the line to a stream.
constexpr int PUNKT_ZEILE_MAX = 2048;
char* punkt_zeile(char* ziel, int i, const double werte[6]);
void punkt_schreiben(std::FILE* aus, int i, const double werte[6]);

// Least-squares lines through the first n points: y = a + b*x and y = a + b*ln x.
// A line whose slope cannot be formed (all abscissae equal, Sxx 0 or not finite) gets b = 0,
// and a = the narrowed mean of y.
void kurve_normal(const float* x, const float* y, int16_t n, float* a, float* b);
void kurve_ln(const float* x, const float* y, int16_t n, float* a, float* b);

// Factor k of the one-sided normal tolerance limit xq + k*s (confidence 1 - alpha, coverage
// 1 - gamma): the approximation for n > 10, the tables for 2 <= n <= 10, 0 for n <= 1.
double tolgrenz(int16_t n, double alpha, double gamma);

// The evaluation of the sample (sorted in place) with limit TGRENZ and number of samples nprobe:
// writes "vornek.pkt", the report body and "vornek.erg".
void vornek(float* x, int16_t n, double TGRENZ, double nprobe);
