// Global atoms and global memory blocks, as DDE and the clipboard use them.
#include "platform/win/atoms.h"
#include "platform/win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

// The test counts references through the answers alone: two adds need two deletes before the name
// disappears, whatever spelling each add used.
TEST(Atoms, EqualNamesShareOneAtomIgnoringCaseAndCountReferences)
{
    ATOM a = GlobalAddAtom("zupgrafik");
    // String atoms start at 0xC000 and lower numbers are integer atoms, so this check also rules
    // out 0, the answer of a failed add.
    ASSERT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom("ZUPGRAFIK"), a);
    EXPECT_EQ(GlobalFindAtom("ZupGrafik"), a);
    EXPECT_EQ(GlobalGetAtomName(a), "zupgrafik");  // the first spelling stays
    // A delete that finds the atom answers 0, whether it only lowers the count or removes the
    // name.
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalGetAtomName(a), "zupgrafik");  // one reference left
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalGetAtomName(a), "");
    EXPECT_EQ(GlobalFindAtom("zupgrafik"), 0);
    EXPECT_EQ(GlobalDeleteAtom(a), a);  // no longer there
}

TEST(Atoms, NamesAreCutToTheBufferGiven)
{
    std::string longName(100, 'x');
    longName[0] = 'R';
    ATOM a = GlobalAddAtom(longName);
    ASSERT_NE(a, 0);
    EXPECT_EQ(GlobalGetAtomName(a), longName.substr(0, 79));  // 80 characters with the NUL
    char buf[8];
    // Eight bytes hold seven characters and the closing NUL; the answer counts the characters
    // without the NUL.
    EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "Rxxxxxx");
    // An atom that does not exist answers 0 and still writes an empty string, so the text of the
    // call before does not stay in the buffer.
    EXPECT_EQ(GlobalGetAtomName(0x1234, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(GlobalAddAtom(""), 0);
    // A name has at most 255 characters; one more is refused, not cut.
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'y')), 0);
    // The atom table is not tied to a test, so the reference is given back here.
    GlobalDeleteAtom(a);
}

TEST(GlobalMemory, DdeShareBlockLocksUnlocksAndFrees)
{
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 12);  // 0x2042
    ASSERT_NE(h, 0);
    EXPECT_EQ(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 0x2042);
    EXPECT_EQ(GlobalSize(h), 12u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p[i], 0);
    // Seven letters and the NUL make 8 of the 12 bytes, which lets the string built from the bytes
    // below end at the NUL.
    std::memcpy(p, "SETDATA", 8);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DDESHARE, GMEM_DDESHARE);
    EXPECT_EQ(GlobalLock(h), p);  // the same bytes, a second lock
    EXPECT_TRUE(GlobalUnlock(h));   // still locked once
    // False means that the lock count has reached 0, not that the call failed; one more unlock
    // leaves it there.
    EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
    EXPECT_FALSE(GlobalUnlock(h));
    auto bytes = win::GlobalBytes(h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data())), "SETDATA");

    HGLOBAL copy = win::GlobalFromBytes(GMEM_DDESHARE, bytes);
    EXPECT_EQ(GlobalSize(copy), 12u);
    // Growing keeps the handle, and the bytes from 12 to 19 read as zero; the check below looks at
    // the last one.
    EXPECT_EQ(GlobalReAlloc(copy, 20, 0), copy);
    EXPECT_EQ(GlobalSize(copy), 20u);
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(copy))[19], 0);
    GlobalUnlock(copy);

    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalFree(h), h);  // freed already
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(copy), 0);
}
