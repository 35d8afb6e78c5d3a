// The document file ".zgr" and the loaders of the application object.
#pragma once

#include <string>

class TGrafik;

enum class ReadResult { Ok, CannotOpen, BadFormat };

// Writes the document of the sheet and the chart to cName; false when the file cannot be
// created or a write fails, and false when ReadDocument would refuse the document (a value of a
// wrong kind or beyond its range), found by the reader's rules before the file is made: no file
// of the program fails to open.
bool WriteDocument(TGrafik& app, const std::string& cName);
// Reads a document into the sheet and the chart. Every value is read and checked first: a file
// that is not a complete document of this program leaves sheet and chart as they were.
ReadResult ReadDocument(TGrafik& app, const std::string& cName);

// The document reader (with its messages), the text import and the dBASE import.
void LOAD_ZGR(TGrafik& app, const std::string& cName, bool lSetName = true);
void LOAD_TXT(TGrafik& app, const std::string& cName);
void LOAD_DBF(TGrafik& app, const std::string& cName);
