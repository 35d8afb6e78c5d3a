/*
 * Checks the date and time functions of rt with fixed calendar days: conversion to and from text,
 * steps by days and months, weekday, week and clock texts. An empty date is the common sign for
 * "no date": impossible days and unreadable texts produce it, and the formatting functions and
 * addDays accept it.
 */
#include <gtest/gtest.h>

#include "platform/rt/dates.h"

using rt::makeDate;

namespace {

TEST(Dates, DisplayAndParse)
{
    EXPECT_EQ(rt::DTOC(makeDate(1995, 1, 31)), "31.01.95");
    EXPECT_EQ(rt::DTOC(makeDate(2004, 12, 5)), "05.12.04");
    // An empty date keeps the width of a full one, eight characters, and CTOD reads this text back
    // as empty.
    EXPECT_EQ(rt::DTOC(rt::Date{}), "  .  .  ");
    EXPECT_EQ(rt::CTOD("31.01.95"), makeDate(1995, 1, 31));
    EXPECT_EQ(rt::CTOD("1.2.04"), makeDate(2004, 2, 1));  // two-digit years: 00..49 are 20xx
    EXPECT_EQ(rt::CTOD("01.02.49"), makeDate(2049, 2, 1));
    EXPECT_EQ(rt::CTOD("01.02.50"), makeDate(1950, 2, 1));
    EXPECT_EQ(rt::CTOD("15.08.1887"), makeDate(1887, 8, 15));
    EXPECT_TRUE(rt::CTOD("  .  .  ").empty());
    // A day the month lacks is refused, not carried over into March.
    EXPECT_TRUE(rt::CTOD("31.02.95").empty());
    EXPECT_TRUE(rt::CTOD("").empty());
    EXPECT_TRUE(rt::CTOD("12.95").empty());
    EXPECT_TRUE(makeDate(1995, 2, 29).empty());
    EXPECT_FALSE(makeDate(1996, 2, 29).empty());

    EXPECT_EQ(rt::DTOS(makeDate(1994, 1, 1)), "19940101");
    // Eight blanks, as wide as "19940101".
    EXPECT_EQ(rt::DTOS(rt::Date{}), "        ");
    EXPECT_EQ(rt::STOD("19940101"), makeDate(1994, 1, 1));
    EXPECT_TRUE(rt::STOD("        ").empty());
    EXPECT_TRUE(rt::STOD("1994ab01").empty());
}

TEST(Dates, Arithmetic)
{
    rt::Date d = makeDate(1995, 1, 31);
    EXPECT_EQ(rt::addDays(d, 1), makeDate(1995, 2, 1));
    EXPECT_EQ(rt::addDays(d, -31), makeDate(1994, 12, 31));
    // By months from 31 January: clamped to each month's end.
    EXPECT_EQ(rt::addMonths(d, 1), makeDate(1995, 2, 28));
    // Counted from the 31st in one step. Two single steps would pass through 28 February and end
    // on 28 March.
    EXPECT_EQ(rt::addMonths(d, 2), makeDate(1995, 3, 31));
    EXPECT_EQ(rt::addMonths(d, 3), makeDate(1995, 4, 30));
    EXPECT_EQ(rt::addMonths(makeDate(1996, 1, 31), 1), makeDate(1996, 2, 29));
    EXPECT_EQ(rt::addMonths(d, 12), makeDate(1996, 1, 31));
    EXPECT_EQ(rt::addMonths(d, -2), makeDate(1994, 11, 30));
    EXPECT_TRUE(rt::addDays(rt::Date{}, 5).empty());
    EXPECT_EQ(rt::Year(d), 1995);
    EXPECT_EQ(rt::Month(d), 1);
    EXPECT_EQ(rt::Day(d), 31);
}

TEST(Dates, WeekdayDayAndWeekOfYear)
{
    EXPECT_EQ(rt::DOW(makeDate(1995, 1, 1)), 1);    // Sunday
    EXPECT_EQ(rt::DOW(makeDate(1994, 12, 31)), 7);  // Saturday
    EXPECT_EQ(rt::DOW(makeDate(2026, 12, 27)), 1);
    EXPECT_EQ(rt::DOY(makeDate(1995, 1, 1)), 1);
    EXPECT_EQ(rt::DOY(makeDate(1996, 12, 31)), 366);
    // Weeks run Sunday to Saturday; week 1 holds 1 January.
    EXPECT_EQ(rt::Week(makeDate(1995, 1, 1)), 1);
    EXPECT_EQ(rt::Week(makeDate(1995, 1, 7)), 1);
    EXPECT_EQ(rt::Week(makeDate(1995, 1, 8)), 2);
    EXPECT_EQ(rt::Week(makeDate(1995, 1, 15)), 3);
    // 1 January 1994 is week 1 by itself; the other 364 days make 52 full weeks, hence 53.
    EXPECT_EQ(rt::Week(makeDate(1994, 12, 31)), 53);
    EXPECT_EQ(rt::Week(makeDate(1994, 1, 1)), 1);  // a Saturday: week 1 is one day long
    EXPECT_EQ(rt::Week(makeDate(1994, 1, 2)), 2);
}

TEST(Times, Texts)
{
    EXPECT_EQ(rt::secsToTime(0), "00:00:00");
    EXPECT_EQ(rt::secsToTime(13 * 3600 + 5 * 60 + 9), "13:05:09");
    EXPECT_EQ(rt::timeToSecs("13:05:09"), 13 * 3600 + 5 * 60 + 9);
    // Two parts are hours and minutes: 3600 + 1800 = 5400.
    EXPECT_EQ(rt::timeToSecs("01:30"), 5400);
    // The clock's value varies, so only the form is checked, the length first because of the
    // indexing.
    std::string now = rt::TIME();
    ASSERT_EQ(now.size(), 8u);
    EXPECT_EQ(now[2], ':');
    EXPECT_EQ(now[5], ':');
    EXPECT_FALSE(rt::DATE().empty());
}

}  // namespace
