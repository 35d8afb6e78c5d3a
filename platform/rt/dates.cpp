/*
 * Converts dates between calendar parts, Julian day numbers and text, and does arithmetic on them.
 * A Date holds only the day number, so the functions that need parts split it first and rebuild it
 * afterwards. makeDate is the gate for calendar input: CTOD, STOD, DATE and addMonths all end
 * there, which is why an impossible day becomes the empty date rather than a wrong number. The
 * functions that take a Date test for the empty one first, since day number 0 would otherwise be
 * split like a real day.
 */
#include "platform/rt/dates.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace rt {

namespace {

// Julian day number of a Gregorian date and back (Fliegel and Van Flandern).
int32_t toJulian(int y, int m, int d)
{
    // a is 1 for January and February and 0 otherwise, which moves those months to the end of the
    // previous year so the leap day comes last. For 1 March 2000, yy is 6800 and mm is 0, and the
    // result is 2451605.
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

Ymd fromJulian(int32_t j)
{
    int a = j + 32044;
    // 146097 is the number of days in 400 Gregorian years and 1461 the number in four, so b counts
    // centuries and d the years within one.
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int d = (4 * c + 3) / 1461;
    int e = c - 1461 * d / 4;
    int m = (5 * e + 2) / 153;
    Ymd r;
    r.day = e - (153 * m + 2) / 5 + 1;
    r.month = m + 3 - 12 * (m / 10);
    r.year = 100 * b + d - 4800 + m / 10;
    return r;
}

std::tm localNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string two(int n)
{
    char b[8];
    // The remainder keeps two digits: DTOC passes the full year and 2024 comes out as "24".
    std::snprintf(b, sizeof b, "%02d", n % 100);
    return b;
}

}  // namespace

bool validDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m); }

int daysInMonth(int y, int m)
{
    static const int n[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : n[m - 1];
}

Date makeDate(int y, int m, int d) { return validDate(y, m, d) ? Date{toJulian(y, m, d)} : Date{}; }

Ymd splitDate(Date d) { return d.empty() ? Ymd{} : fromJulian(d.julian); }

Date DATE()
{
    std::tm tm = localNow();
    return makeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string TIME()
{
    std::tm tm = localNow();
    return secsToTime(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
}

int timeToSecs(std::string_view s)
{
    // Characters other than digits and colons are skipped and a third colon ends the reading.
    // "8:05" gives 8 * 3600 + 5 * 60 = 29100.
    int part[3] = {0, 0, 0};
    int k = 0;
    for (char c : s) {
        if (c == ':') {
            if (++k > 2)
                break;
        } else if (c >= '0' && c <= '9') {
            part[k] = part[k] * 10 + (c - '0');
        }
    }
    return part[0] * 3600 + part[1] * 60 + part[2];
}

std::string secsToTime(int secs)
{
    secs %= 86400;
    // The remainder keeps the sign of secs, so a time before midnight is shifted up by a day: -60
    // becomes 86340, "23:59:00".
    if (secs < 0)
        secs += 86400;
    return two(secs / 3600) + ":" + two(secs / 60 % 60) + ":" + two(secs % 60);
}

std::string DTOC(Date d)
{
    if (d.empty())
        return "  .  .  ";
    Ymd y = splitDate(d);
    return two(y.day) + "." + two(y.month) + "." + two(y.year);
}

Date CTOD(std::string_view s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            cur += c;
        } else if (!cur.empty()) {
            parts.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    // The length limits also keep std::stoi within range. A year-first text such as "2024-01-05"
    // fails here because its first part has four digits.
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() > 4)
        return Date{};
    int d = std::stoi(parts[0]), m = std::stoi(parts[1]), y = std::stoi(parts[2]);
    // The number of digits decides, not the value: "05" becomes 2005 while "0005" stays year 5.
    if (parts[2].size() <= 2)
        y += y < 50 ? 2000 : 1900;
    return makeDate(y, m, d);
}

std::string DTOS(Date d)
{
    if (d.empty())
        return std::string(8, ' ');
    Ymd y = splitDate(d);
    char b[16];
    std::snprintf(b, sizeof b, "%04d%02d%02d", y.year, y.month, y.day);
    return b;
}

Date STOD(std::string_view s)
{
    // Only the first eight characters are read; anything after them is ignored.
    if (s.size() < 8)
        return Date{};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return Date{};
        v[i] = s[i] - '0';
    }
    return makeDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

Date addDays(Date d, int days) { return d.empty() ? d : Date{d.julian + days}; }

Date addMonths(Date d, int months)
{
    if (d.empty())
        return d;
    Ymd y = splitDate(d);
    // Months are counted from year 0 with January as 0, so year changes need no special case. 31
    // January 2024 plus one month gives 24289, which is year 2024, month 2, and the day is clamped
    // to 29. A result before year 1 is turned into the empty date by makeDate.
    int total = y.year * 12 + (y.month - 1) + months;
    int ny = total / 12, nm = total % 12 + 1;
    int nd = std::min(y.day, daysInMonth(ny, nm));
    return makeDate(ny, nm, nd);
}

int DOW(Date d)
{
    if (d.empty())
        return 0;
    // Julian day 0 fell on a Monday; (j + 1) % 7 is 0 for Sunday.
    return int((d.julian + 1) % 7) + 1;
}

int DOY(Date d)
{
    if (d.empty())
        return 0;
    return d.julian - toJulian(Year(d), 1, 1) + 1;
}

int Week(Date d)
{
    if (d.empty())
        return 0;
    Date jan1 = makeDate(Year(d), 1, 1);
    // f is the number of days in week 1. If 1 January is a Monday, DOW is 2 and f is 6, so 7
    // January (n = 6) opens week 2.
    int f = 8 - DOW(jan1);
    int n = d.julian - jan1.julian;
    return n < f ? 1 : 2 + (n - f) / 7;
}

}  // namespace rt
