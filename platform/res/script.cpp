// Parser of the resource script: MENU, DIALOG(EX), BITMAP and ICON statements in the usual
// Windows syntax, with // and /* */ comments, #define NAME number, BEGIN/END or braces.
#include "platform/res/resource.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace res {

namespace {

// Makes the keys of the bitmap and icon maps, so every lookup in them has to fold the name the
// same way.
std::string lower(std::string_view s)
{
    std::string r(s);
    for (auto& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    // Names of different length cannot match, and the loop below relies on equal lengths when it
    // indexes b.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Style names the scripts use, with their Windows numbers.
struct StyleName {
    const char* name;
    uint32_t value;
};
// Parser::term() searches this table from the top, by exact spelling. Some names share a number,
// such as WS_GROUP and WS_MINIMIZEBOX with 0x00020000, because the meaning of a bit depends on the
// window it is used for; so the table works from name to number but not back. The last three
// entries are control ids, which lets a script use them without a #define.
constexpr StyleName kStyles[] = {
    {"WS_OVERLAPPED", 0x00000000},   {"WS_POPUP", 0x80000000},       {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},     {"WS_VISIBLE", 0x10000000},     {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},      {"WS_BORDER", 0x00800000},      {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},      {"WS_HSCROLL", 0x00100000},     {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},   {"WS_GROUP", 0x00020000},       {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},  {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_CLIENTEDGE", 0x00000200}, {"WS_EX_STATICEDGE", 0x00020000},
    {"DS_ABSALIGN", 0x01},           {"DS_SYSMODAL", 0x02},          {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},            {"DS_MODALFRAME", 0x80},        {"DS_NOIDLEMSG", 0x100},
    {"DS_CENTER", 0x800},            {"DS_3DLOOK", 0x0004},
    {"BS_PUSHBUTTON", 0x0},          {"BS_DEFPUSHBUTTON", 0x1},      {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},        {"BS_RADIOBUTTON", 0x4},        {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},          {"BS_GROUPBOX", 0x7},           {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},     {"BS_OWNERDRAW", 0xB},          {"BS_LEFTTEXT", 0x20},
    {"BS_BITMAP", 0x80},             {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0},                {"ES_CENTER", 0x1},             {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},           {"ES_UPPERCASE", 0x8},          {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},           {"ES_AUTOVSCROLL", 0x40},       {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},         {"ES_READONLY", 0x800},         {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0},                {"SS_CENTER", 0x1},             {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},                {"SS_BLACKRECT", 0x4},          {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},           {"SS_BLACKFRAME", 0x7},         {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},          {"SS_SIMPLE", 0xB},             {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_BITMAP", 0xE},              {"SS_ETCHEDFRAME", 0x12},       {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},            {"SS_CENTERIMAGE", 0x200},      {"SS_REALSIZEIMAGE", 0x800},
    {"SS_SUNKEN", 0x1000},
    {"CBS_SIMPLE", 0x1},             {"CBS_DROPDOWN", 0x2},          {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_AUTOHSCROLL", 0x40},       {"CBS_SORT", 0x100},            {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"LBS_NOTIFY", 0x1},             {"LBS_SORT", 0x2},              {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_STANDARD", 0x00A00003},    {"LBS_HASSTRINGS", 0x40},       {"LBS_USETABSTOPS", 0x80},
    {"IDC_STATIC", uint32_t(-1)},    {"IDOK", 1},                    {"IDCANCEL", 2},
};

// Punct is one single character; End closes the token list.
enum class Tok { End, Word, Number, String, Punct };

// num counts only when kind is Number. The text of a number is kept as written, because a resource
// may be named by a number. line starts at 1 and serves the error messages.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    long long num = 0;
    int line = 0;
};

// Cuts the whole script into tokens before any parsing starts and collects the #define numbers on
// the way. A define therefore holds for the entire script, even above its own line, and the last
// one of a name wins. The lexer only views the text, which must live until run() is done; the
// tokens own copies.
class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s)
    {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF")  // a byte-order mark of an editor that writes one
            pos_ = 3;
    }

    std::vector<Token> run(std::map<std::string, int>& defines)
    {
        std::vector<Token> out;
        // A '#' opens a directive only when nothing but blanks or comments precede it on its line;
        // elsewhere it becomes a Punct token.
        bool lineStart = true;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                lineStart = true;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
                continue;
            }
            if (c == '/' && peek(1) == '/') {
                // Stops in front of the line break, so that the branch for '\n' still counts the
                // line and sets lineStart.
                skipLine();
                continue;
            }
            if (c == '/' && peek(1) == '*') {
                pos_ += 2;
                while (pos_ < s_.size() && !(s_[pos_] == '*' && peek(1) == '/')) {
                    // Lines inside a block comment must be counted too, or later error messages
                    // would name the wrong line.
                    if (s_[pos_] == '\n')
                        ++line_;
                    ++pos_;
                }
                // Steps over the closing mark. After a comment that is never closed, pos_ ends up
                // beyond the text, which is why the loops compare with < and not with !=.
                pos_ += 2;
                continue;
            }
            if (c == '#' && lineStart) {
                directive(defines);
                continue;
            }
            lineStart = false;
            Token t;
            t.line = line_;
            if (c == '"') {
                t.kind = Tok::String;
                t.text = string();
            } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                // Words and numbers are cut by the same rule and told apart afterwards. "0x10L"
                // becomes a Number, while "3DText" becomes a Word, because isNumber() finds
                // letters left over after the 3.
                std::size_t b = pos_;
                while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                    ++pos_;
                t.text = std::string(s_.substr(b, pos_ - b));
                if (isNumber(t.text, t.num))
                    t.kind = Tok::Number;
                else
                    t.kind = Tok::Word;
            } else {
                // Any other character stands alone, so a minus sign is a token of its own and the
                // sign is applied in Parser::term().
                t.kind = Tok::Punct;
                t.text = std::string(1, c);
                ++pos_;
            }
            out.push_back(std::move(t));
        }
        // The closing End token lets the parser look at the current token without a bounds test,
        // even for an empty script. It carries the last line number for messages about a script
        // that stops too early.
        Token end;
        end.line = line_;
        out.push_back(end);
        return out;
    }

private:
    // Answers '\0' beyond the end, so tests for two-character marks need no bounds check.
    char peek(std::size_t n) const { return pos_ + n < s_.size() ? s_[pos_ + n] : '\0'; }
    void skipLine()
    {
        while (pos_ < s_.size() && s_[pos_] != '\n')
            ++pos_;
    }

    static bool isNumber(const std::string& w, long long& v)
    {
        std::string t = w;
        // The suffix of a long constant is dropped, so "100L" is 100. A lone "L" leaves nothing
        // and is a word.
        if (!t.empty() && (t.back() == 'L' || t.back() == 'l'))
            t.pop_back();
        if (t.empty())
            return false;
        char* end = nullptr;
        // The base is given explicitly: "0x1F" is 31, and "010" is ten, not an octal eight. A bare
        // "0x" is too short for this branch, stops at the x in the decimal one and so counts as a
        // word.
        if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
            v = std::strtoll(t.c_str() + 2, &end, 16);
        else if (std::isdigit(static_cast<unsigned char>(t[0])))
            v = std::strtoll(t.c_str(), &end, 10);
        else
            return false;
        // Something left over after the digits means that the text is not a number. v may have
        // been written all the same, so callers must go by the answer.
        return end && *end == '\0';
    }

    // Entered with pos_ on the opening quote and left with pos_ behind the closing one. The result
    // holds the text with its escapes resolved and without the quotes.
    std::string string()
    {
        std::string r;
        ++pos_;  // opening quote
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                if (pos_ < s_.size() && s_[pos_] == '"') {  // "" inside a string is one quote
                    r += '"';
                    ++pos_;
                    continue;
                }
                return r;
            }
            // A string has to end on its line. line_ has not moved since the opening quote, so the
            // message names the line where the string began.
            if (c == '\n')
                throw std::runtime_error("line " + std::to_string(line_) + ": string not closed");
            if (c == '\\' && pos_ < s_.size()) {
                char e = s_[pos_++];
                switch (e) {
                case 't': r += '\t'; break;
                case 'n': r += '\n'; break;
                case 'r': r += '\r'; break;
                case 'a': r += '\b'; break;  // right alignment mark of menu texts
                case '\\': r += '\\'; break;
                case '"': r += '"'; break;
                // An unknown escape keeps its backslash, so the file name "bmp\open.bmp" comes
                // through unchanged. A folder or file name that begins with t, n, r or a needs a
                // doubled backslash in the script, since "\t" is read as a tab.
                default: r += '\\'; r += e; break;
                }
                continue;
            }
            r += c;
        }
        throw std::runtime_error("line " + std::to_string(line_) + ": string not closed");
    }

    void directive(std::map<std::string, int>& defines)
    {
        // The whole line is taken first and then cut up in the copy l, with pos_ left at the line
        // break for run().
        std::size_t b = pos_;
        skipLine();
        std::string l(s_.substr(b, pos_ - b));
        // "#define NAME number"; other directives (#include, #ifdef ...) carry nothing we need.
        if (l.rfind("#define", 0) == 0) {
            // 7 is the length of "#define"; p walks on from there over the blanks, the name and
            // the value.
            std::size_t p = 7;
            auto skipWs = [&] {
                while (p < l.size() && std::isspace(static_cast<unsigned char>(l[p])))
                    ++p;
            };
            skipWs();
            std::size_t nb = p;
            while (p < l.size() && !std::isspace(static_cast<unsigned char>(l[p])))
                ++p;
            std::string name = l.substr(nb, p - nb);
            skipWs();
            std::size_t vb = p;
            // The value also ends at a slash, so "#define ID_X 100// note" still gives 100.
            while (p < l.size() && !std::isspace(static_cast<unsigned char>(l[p])) && l[p] != '/')
                ++p;
            long long v = 0;
            // Only a plain unsigned number is kept; expressions, signed values and names of other
            // defines are passed over without an error. "#define IDC_STATIC -1" is skipped in this
            // way, and term() finds that name in kStyles instead.
            if (!name.empty() && isNumber(l.substr(vb, p - vb), v))
                defines[name] = int(v);
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Reads the tokens by recursive descent, looking at one token at a time. Each parsing method
// starts on the first token of its construct and leaves i_ on the first token behind it. Errors
// are thrown as exceptions and leave out_ partly filled, so ParseScript() hands it a local script.
// The defines in out_ must be complete before run() starts, because term() looks names up there.
class Parser {
public:
    Parser(std::vector<Token> toks, Script& out) : t_(std::move(toks)), out_(out) {}

    void run()
    {
        while (cur().kind != Tok::End) {
            // The name comes before the type, so it is taken before it is clear what the statement
            // is. Words, numbers and strings will do, and the spelling is kept as the name.
            Token name = next();
            if (name.kind != Tok::Word && name.kind != Tok::Number && name.kind != Tok::String)
                fail("resource name expected");
            // Kept here because reading the type moves on to the next token, which may stand on a
            // later line than the one to be reported.
            int typeLine = cur().line;
            std::string type = upper(expectWord("resource type"));
            if (type == "MENU")
                menu(name.text);
            else if (type == "DIALOG" || type == "DIALOGEX")
                dialog(name.text, type == "DIALOGEX");
            else if (type == "BITMAP" || type == "ICON" || type == "CURSOR") {
                // A CURSOR statement is read to its end like the other two but stored nowhere, so
                // it does not stop the script.
                loadOptions();
                std::string file = expectString("file name");
                // A repeated bitmap or icon name replaces the earlier file, whereas findMenu() and
                // findDialog() take the first of several equal names.
                if (type == "BITMAP")
                    out_.bitmaps[lower(name.text)] = file;
                else if (type == "ICON")
                    out_.icons[lower(name.text)] = file;
            } else
                throw std::runtime_error("line " + std::to_string(typeLine) + ": unknown resource type " + type);
        }
    }

private:
    const Token& cur() const { return t_[i_]; }
    // At the End token the index stays where it is, so reading on cannot leave the list. The
    // places that raise i_ directly have first checked that the current token is a certain word or
    // mark.
    Token next() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }
    [[noreturn]] void fail(const std::string& what) const
    {
        // The message shows the token at which the parser stands, so a check has to call this
        // before it moves on.
        std::string near = cur().kind == Tok::End ? "end of script" : "\"" + cur().text + "\"";
        throw std::runtime_error("line " + std::to_string(cur().line) + ": " + what + " (at " + near + ")");
    }
    static std::string upper(std::string s)
    {
        for (auto& c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    bool isWord(const char* w) const { return cur().kind == Tok::Word && equalNoCase(cur().text, w); }
    // text[0] exists because the lexer gives each Punct token exactly one character.
    bool isPunct(char c) const { return cur().kind == Tok::Punct && cur().text[0] == c; }
    std::string expectWord(const char* what)
    {
        if (cur().kind != Tok::Word)
            fail(std::string(what) + " expected");
        return next().text;
    }
    std::string expectString(const char* what)
    {
        if (cur().kind != Tok::String)
            fail(std::string(what) + " expected");
        return next().text;
    }
    void expectPunct(char c)
    {
        if (!isPunct(c))
            fail(std::string("'") + c + "' expected");
        ++i_;
    }
    bool acceptComma()
    {
        if (isPunct(',')) {
            ++i_;
            return true;
        }
        return false;
    }
    void begin()
    {
        if (isWord("BEGIN") || isPunct('{'))
            ++i_;
        else
            fail("BEGIN expected");
    }
    // The two notations are not paired: a block opened with BEGIN may be closed with "}" and the
    // other way round.
    bool atEnd() const { return isWord("END") || isPunct('}'); }
    void end()
    {
        if (!atEnd())
            fail("END expected");
        ++i_;
    }
    // Memory options of old scripts carry no meaning here.
    void loadOptions()
    {
        while (isWord("DISCARDABLE") || isWord("MOVEABLE") || isWord("PURE") || isWord("PRELOAD") ||
               isWord("LOADONCALL") || isWord("FIXED") || isWord("IMPURE"))
            ++i_;
    }

    // A number: a literal, a #define, a style name, optionally signed, in parentheses.
    long long term()
    {
        // An inner expression is finished to a plain number first, including its own NOT parts,
        // before the outer one goes on.
        if (isPunct('(')) {
            ++i_;
            long long v = expr();
            expectPunct(')');
            return v;
        }
        if (isPunct('-')) {
            ++i_;
            // The sign belongs to the next term alone, not to the rest of the expression.
            return -term();
        }
        if (isPunct('+')) {
            ++i_;
            return term();
        }
        if (cur().kind == Tok::Number)
            return next().num;
        if (cur().kind == Tok::Word) {
            // Defines come before kStyles, so a script can give a style name its own number. Both
            // are compared by exact case, unlike the keywords, which isWord() matches in any case.
            auto d = out_.defines.find(cur().text);
            if (d != out_.defines.end()) {
                ++i_;
                return d->second;
            }
            for (auto& s : kStyles)
                if (cur().text == s.name) {
                    ++i_;
                    // The table holds IDC_STATIC as the unsigned 4294967295. It is answered as -1
                    // here, the id that marks controls nobody addresses.
                    return s.name == std::string_view("IDC_STATIC") ? -1 : (long long)s.value;
                }
            fail("unknown name");
        }
        fail("number expected");
    }
    // Style expressions: terms joined by | and +; "NOT x" clears x (from the statement's
    // default style when the expression follows a control statement).
    struct Masks {
        // The bits are kept in two sets because a caller with a default style needs to know what
        // was cleared, not just what remains set.
        long long set = 0;
        long long clear = 0;
    };
    Masks masks()
    {
        Masks m;
        for (;;) {
            bool clear = false;
            if (isWord("NOT")) {
                ++i_;
                clear = true;
            }
            long long t = term();
            if (clear) {
                m.clear |= t;
                // Takes back what earlier terms have set, while the entry in clear stays for the
                // caller.
                m.set &= ~t;
            } else
                m.set |= t;
            // Both signs join bits with OR, so a style named twice counts once: 0x4 + 0x4 stays
            // 0x4.
            if (isPunct('|') || isPunct('+')) {
                ++i_;
                continue;
            }
            return m;
        }
    }
    long long expr()
    {
        Masks m = masks();
        // NOT wins wherever it stands. For "NOT 1 | 3", clear is 1 and set is 3, which gives 2.
        return m.set & ~m.clear;
    }
    int number() { return int(expr()); }

    // ---- MENU ---------------------------------------------------------------------------------
    void menu(const std::string& name)
    {
        // The options may stand between the word MENU and its BEGIN.
        loadOptions();
        MenuTemplate m;
        m.name = name;
        begin();
        menuItems(m.items);
        end();
        // The menu joins the script only after its END has been read.
        out_.menus.push_back(std::move(m));
    }

    void menuOptions(MenuItem& it)
    {
        // The comma is optional, so ", GRAYED, CHECKED" and ", GRAYED CHECKED" read alike. The
        // four words in the last branch are accepted without being stored. The first token that is
        // no option ends the loop and is left for the caller.
        for (;;) {
            acceptComma();
            if (isWord("GRAYED")) {
                it.grayed = true;
                ++i_;
            } else if (isWord("CHECKED")) {
                it.checked = true;
                ++i_;
            } else if (isWord("INACTIVE") || isWord("MENUBARBREAK") || isWord("MENUBREAK") || isWord("HELP")) {
                ++i_;
            } else
                return;
        }
    }

    void menuItems(std::vector<MenuItem>& items)
    {
        while (!atEnd()) {
            // At the end of the script atEnd() stays false. This test gives a message that tells
            // of the missing END rather than of a missing item.
            if (cur().kind == Tok::End)
                fail("END of menu expected");
            MenuItem it;
            if (isWord("MENUITEM")) {
                ++i_;
                if (isWord("SEPARATOR")) {
                    ++i_;
                    // A separator has neither text nor options, and its id stays 0.
                    it.separator = true;
                } else {
                    it.caption = expectString("item text");
                    expectPunct(',');
                    it.id = number();
                    menuOptions(it);
                }
            } else if (isWord("POPUP")) {
                ++i_;
                it.popup = true;
                it.caption = expectString("pop-up text");
                menuOptions(it);
                begin();
                // Pop-ups nest by recursion: the inner call stops at the END of this pop-up, which
                // end() then consumes. The entry is added to its list once its children are
                // complete.
                menuItems(it.items);
                end();
            } else
                fail("MENUITEM or POPUP expected");
            items.push_back(std::move(it));
        }
    }

    // ---- DIALOG -------------------------------------------------------------------------------
    void dialog(const std::string& name, bool ex)
    {
        loadOptions();
        DialogTemplate d;
        d.name = name;
        d.rect.x = number();
        expectPunct(',');
        d.rect.y = number();
        expectPunct(',');
        d.rect.cx = number();
        expectPunct(',');
        d.rect.cy = number();
        // Only DIALOGEX may have a fifth number. In a plain DIALOG the comma is left standing, and
        // begin() reports it as an error.
        if (ex && acceptComma())
            number();  // help id
        // These clauses may come in any order, or not at all; a repeated one replaces the earlier
        // value. Without FONT the defaults of DialogTemplate stay in force. The first token that
        // opens no clause ends the loop and has to be BEGIN.
        for (;;) {
            if (isWord("STYLE")) {
                ++i_;
                d.style = uint32_t(expr());
            } else if (isWord("EXSTYLE")) {
                ++i_;
                // The value is read just to get past it; extended styles are not stored.
                expr();
            } else if (isWord("CAPTION")) {
                ++i_;
                d.caption = expectString("caption");
            } else if (isWord("FONT")) {
                ++i_;
                d.fontSize = number();
                expectPunct(',');
                d.fontFace = expectString("font name");
                while (acceptComma())  // weight, italic, charset of DIALOGEX
                    number();
            } else if (isWord("CLASS") || isWord("MENU")) {
                ++i_;
                // Takes any single token, because a class or menu may be given as a string, a word
                // or a number.
                next();
            } else if (isWord("LANGUAGE")) {
                ++i_;
                number();
                expectPunct(',');
                number();
            } else
                break;
        }
        begin();
        while (!atEnd()) {
            if (cur().kind == Tok::End)
                fail("END of dialog expected");
            // control() either consumes at least its keyword or throws, so this loop comes to an
            // end.
            d.controls.push_back(control());
        }
        end();
        out_.dialogs.push_back(std::move(d));
    }

    void rect(ControlTemplate& c, bool sizeOptional = false)
    {
        c.rect.x = number();
        expectPunct(',');
        c.rect.y = number();
        // An icon statement may leave out its size, and then cx and cy stay 0. A comma after y is
        // taken as the start of the size, so a style can follow only when width and height are
        // given.
        if (sizeOptional && !isPunct(','))
            return;
        expectPunct(',');
        c.rect.cx = number();
        expectPunct(',');
        c.rect.cy = number();
    }

    // Trailing ", style [, exstyle]"; the style is added to the statement's default.
    void trailingStyle(ControlTemplate& c)
    {
        if (acceptComma()) {
            // Takes masks() and not expr(), so that NOT can reach the default bits. LTEXT starts
            // with 0x10020000, visible and group; ", NOT WS_GROUP" puts 0x00020000 into clear and
            // leaves 0x10000000.
            Masks m = masks();
            c.style = uint32_t((c.style | m.set) & ~m.clear);
            if (acceptComma())
                expr();
        }
    }

    // Reads one control in one of three forms: text, id and rectangle for the statements in the
    // table; id and rectangle for edit fields and lists; and the general CONTROL, which spells out
    // class and style. Icons follow the first form, with the icon's name as text.
    ControlTemplate control()
    {
        ControlTemplate c;
        // Raised to upper case once, so that the comparisons below can be exact.
        std::string kw = upper(expectWord("control statement"));
        struct TextCtl {
            const char* kw;
            ControlKind kind;
            const char* cls;
            uint32_t style;
        };
        // The low numbers are the type values of the Button and Static classes, as in kStyles: 0x9
        // is BS_AUTORADIOBUTTON. For these defaults classify() would find the same kinds, so a new
        // row should agree with it. A style written in the script changes the bits but not the
        // kind.
        static const TextCtl textCtls[] = {
            {"PUSHBUTTON", ControlKind::PushButton, "Button", STYLE_WS_TABSTOP},
            {"DEFPUSHBUTTON", ControlKind::DefPushButton, "Button", STYLE_WS_TABSTOP | 0x1},
            {"RADIOBUTTON", ControlKind::RadioButton, "Button", 0x4},
            {"AUTORADIOBUTTON", ControlKind::AutoRadioButton, "Button", 0x9},
            {"CHECKBOX", ControlKind::CheckBox, "Button", STYLE_WS_TABSTOP | 0x2},
            {"AUTOCHECKBOX", ControlKind::AutoCheckBox, "Button", STYLE_WS_TABSTOP | 0x3},
            {"LTEXT", ControlKind::LText, "Static", STYLE_WS_GROUP},
            {"CTEXT", ControlKind::CText, "Static", STYLE_WS_GROUP | 0x1},
            {"RTEXT", ControlKind::RText, "Static", STYLE_WS_GROUP | 0x2},
            {"GROUPBOX", ControlKind::GroupBox, "Button", 0x7},
        };
        for (auto& tc : textCtls) {
            if (kw == tc.kw) {
                c.kind = tc.kind;
                c.className = tc.cls;
                c.style = tc.style | STYLE_WS_VISIBLE;
                c.text = expectString("control text");
                expectPunct(',');
                c.id = number();
                expectPunct(',');
                rect(c);
                trailingStyle(c);
                return c;
            }
        }
        if (kw == "EDITTEXT" || kw == "COMBOBOX" || kw == "LISTBOX") {
            c.kind = kw == "EDITTEXT" ? ControlKind::Edit : kw == "COMBOBOX" ? ControlKind::ComboBox : ControlKind::ListBox;
            c.className = kw == "EDITTEXT" ? "Edit" : kw == "COMBOBOX" ? "ComboBox" : "ListBox";
            // These statements carry no text argument, so c.text stays empty.
            c.style = STYLE_WS_VISIBLE | STYLE_WS_TABSTOP;
            c.id = number();
            expectPunct(',');
            rect(c);
            trailingStyle(c);
            return c;
        }
        if (kw == "ICON") {
            c.kind = ControlKind::Icon;
            c.className = "Static";
            c.style = STYLE_WS_VISIBLE | 0x3;
            // The icon may be named by a string, a word or a number; the last two are taken as
            // written.
            c.text = cur().kind == Tok::String ? expectString("icon") : next().text;
            expectPunct(',');
            c.id = number();
            expectPunct(',');
            rect(c, true);
            trailingStyle(c);
            return c;
        }
        if (kw == "CONTROL") {
            c.text = cur().kind == Tok::String ? expectString("text") : next().text;
            expectPunct(',');
            c.id = number();
            expectPunct(',');
            c.className = cur().kind == Tok::String ? expectString("class") : next().text;
            expectPunct(',');
            // Here the style stands before the rectangle, so trailingStyle() cannot be used.
            c.style = uint32_t(expr()) | STYLE_WS_VISIBLE;
            expectPunct(',');
            rect(c);
            if (acceptComma())
                expr();
            // Has to wait for class and style, since the keyword CONTROL says nothing of the kind.
            // "Button" with BS_AUTORADIOBUTTON | WS_TABSTOP has 0x9 in its low bits and becomes
            // AutoRadioButton.
            c.kind = classify(c.className, c.style);
            return c;
        }
        fail("unknown control statement " + kw);
    }

    static ControlKind classify(const std::string& cls, uint32_t style)
    {
        if (equalNoCase(cls, "Button")) {
            // The low four bits are one type number and not separate flags, so they are compared
            // as a whole; BS_FLAT and the window styles lie above them. Three-state boxes count as
            // check boxes, and types without a case, such as BS_OWNERDRAW, count as push buttons.
            switch (style & 0xF) {
            case 0x1: return ControlKind::DefPushButton;
            case 0x2: case 0x5: return ControlKind::CheckBox;
            case 0x3: case 0x6: return ControlKind::AutoCheckBox;
            case 0x4: return ControlKind::RadioButton;
            case 0x7: return ControlKind::GroupBox;
            case 0x9: return ControlKind::AutoRadioButton;
            default: return ControlKind::PushButton;
            }
        }
        if (equalNoCase(cls, "Static")) {
            // Static controls use five bits for the type. SS_BITMAP | SS_CENTERIMAGE is 0x20E and
            // is masked to 0xE, a bitmap. Frames and filled rectangles have no kind of their own
            // and come out as LText.
            switch (style & 0x1F) {
            case 0x1: return ControlKind::CText;
            case 0x2: return ControlKind::RText;
            case 0x3: return ControlKind::Icon;
            case 0xE: return ControlKind::Bitmap;
            default: return ControlKind::LText;
            }
        }
        if (equalNoCase(cls, "Edit"))
            return ControlKind::Edit;
        if (equalNoCase(cls, "ComboBox"))
            return ControlKind::ComboBox;
        if (equalNoCase(cls, "ListBox"))
            return ControlKind::ListBox;
        return ControlKind::Custom;
    }

    std::vector<Token> t_;
    std::size_t i_ = 0;
    Script& out_;
};

const MenuItem* findIn(const std::vector<MenuItem>& items, int id)
{
    for (auto& it : items) {
        // Pop-ups and separators carry id 0 as a filler, so they are left out and a search for 0
        // does not find them. The search goes depth first in script order, and the first of
        // several equal ids wins.
        if (!it.popup && !it.separator && it.id == id)
            return &it;
        if (it.popup)
            if (auto* f = findIn(it.items, id))
                return f;
    }
    return nullptr;
}

void collect(const std::vector<MenuItem>& items, std::vector<int>& out)
{
    // Walks the tree in the same order as findIn() and leaves out the same entries. Ids that occur
    // twice are listed twice.
    for (auto& it : items) {
        if (it.popup)
            collect(it.items, out);
        else if (!it.separator)
            out.push_back(it.id);
    }
}

}  // namespace

std::string MenuItem::label() const
{
    auto tab = caption.find('\t');
    // "&Ausschneiden\tStrg+X" gives "&Ausschneiden"; the mnemonic mark stays in.
    return tab == std::string::npos ? caption : caption.substr(0, tab);
}

std::string MenuItem::accelText() const
{
    auto tab = caption.find('\t');
    // A caption that ends with the tab gives an empty text, as substr() accepts a start equal to
    // the length.
    return tab == std::string::npos ? std::string() : caption.substr(tab + 1);
}

const MenuItem* MenuTemplate::find(int id) const { return findIn(items, id); }

std::vector<int> MenuTemplate::ids() const
{
    std::vector<int> r;
    collect(items, r);
    return r;
}

const ControlTemplate* DialogTemplate::find(int id) const
{
    // Many controls may share -1, so asking for it finds nothing rather than an arbitrary first
    // one.
    if (id == -1)
        return nullptr;
    for (auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const char* KindName(ControlKind k)
{
    // The names are the script's keywords and not those of the enum: Edit gives "EDITTEXT" and
    // Custom gives "CONTROL". There is no default label, which lets a compiler warn when a new
    // kind lacks its case; the return below covers values outside the enum.
    switch (k) {
    case ControlKind::PushButton: return "PUSHBUTTON";
    case ControlKind::DefPushButton: return "DEFPUSHBUTTON";
    case ControlKind::RadioButton: return "RADIOBUTTON";
    case ControlKind::AutoRadioButton: return "AUTORADIOBUTTON";
    case ControlKind::CheckBox: return "CHECKBOX";
    case ControlKind::AutoCheckBox: return "AUTOCHECKBOX";
    case ControlKind::Edit: return "EDITTEXT";
    case ControlKind::ComboBox: return "COMBOBOX";
    case ControlKind::ListBox: return "LISTBOX";
    case ControlKind::LText: return "LTEXT";
    case ControlKind::CText: return "CTEXT";
    case ControlKind::RText: return "RTEXT";
    case ControlKind::GroupBox: return "GROUPBOX";
    case ControlKind::Icon: return "ICON";
    case ControlKind::Bitmap: return "BITMAP";
    case ControlKind::Custom: return "CONTROL";
    }
    return "?";
}

const MenuTemplate* Script::findMenu(std::string_view name) const
{
    // Menu names are stored as written, so case is ignored here at the comparison. The pointer is
    // valid as long as this script and its list stay unchanged.
    for (auto& m : menus)
        if (equalNoCase(m.name, name))
            return &m;
    return nullptr;
}

const DialogTemplate* Script::findDialog(std::string_view name) const
{
    for (auto& d : dialogs)
        if (equalNoCase(d.name, name))
            return &d;
    return nullptr;
}

bool ParseScript(std::string_view text, Script& out, std::string* error)
{
    // Everything is built in a local script, so after an error out still holds what it held
    // before.
    Script s;
    try {
        Lexer lex(text);
        // The lexer has to finish first: it fills s.defines, which the parser then reads through
        // its reference to s.
        auto toks = lex.run(s.defines);
        Parser p(std::move(toks), s);
        p.run();
    } catch (const std::exception& e) {
        // The caller may pass no error text; the message already contains the line number when it
        // comes from the lexer or the parser.
        if (error)
            *error = e.what();
        return false;
    }
    out = std::move(s);
    return true;
}

}  // namespace res
