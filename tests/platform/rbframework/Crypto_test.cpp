/*
 * Checks the crypto helpers against fixed expected outputs. MD5 digests are compared through hex
 * encoding, and each URL component row is checked in both directions. Hex decoding is checked for
 * how it treats letter case, whitespace and invalid characters.
 */
#include <gtest/gtest.h>

#include "rbframework/Crypto.h"

namespace {

using namespace rb;

TEST(Crypto, MD5GivesSixteenRawBytes) {
    struct Row {
        Bytes data;
        const char* hex;
    } rows[] = {
        {Bytes(), "D41D8CD98F00B204E9800998ECF8427E"},
        {Bytes::FromText("abc"), "900150983CD24FB0D6963F7D28E17F72"},
        {Bytes("\0", 1), "93B885ADFE0DA089CDF634904FD59F71"},
    };
    for (const auto& r : rows) {
        const Bytes digest = MD5(r.data);
        EXPECT_EQ(digest.size(), 16u);
        EXPECT_EQ(EncodeHex(digest), r.hex);
    }
    // MD5 of a text literal must equal MD5 of the same text as Bytes, so both overloads hash the
    // same bytes.
    EXPECT_EQ(MD5("abc"), MD5(Bytes::FromText("abc")));
}

TEST(Crypto, URLComponentCodingIsItsOwnInverse) {
    struct Row {
        const char* text;
        const char* encoded;
    } rows[] = {
        {"Hello World", "Hello%20World"},
        {"a&b=c/d?e", "a%26b%3Dc%2Fd%3Fe"},
        {"Caf\xC3\xA9", "Caf%C3%A9"},
        {"-_.~09AZaz", "-_.~09AZaz"},
        {"100%", "100%25"},
        {"", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(EncodeURLComponent(r.text), r.encoded) << r.text;
        EXPECT_EQ(DecodeURLComponent(r.encoded), r.text) << r.encoded;
    }
    EXPECT_EQ(DecodeURLComponent("caf%c3%a9+x"), "caf\xC3\xA9+x"); // lower-case hex; "+" stays
    EXPECT_EQ(DecodeURLComponent("50%"), "50%");
    // Malformed escapes pass through unchanged instead of failing: a bare "%", a non-hex pair and
    // a truncated one.
    EXPECT_EQ(DecodeURLComponent("%zz%4"), "%zz%4");
    // The lone byte 0xFF is not UTF-8, so it comes back as the three-byte replacement character.
    EXPECT_EQ(DecodeURLComponent("%FF"), "\xEF\xBF\xBD"); // not UTF-8
}

TEST(Crypto, HexCoding) {
    EXPECT_EQ(EncodeHex(Bytes("\x00\xAB\xff", 3)), "00ABFF");
    EXPECT_EQ(DecodeHex("00abFF"), Bytes("\x00\xAB\xff", 3));
    EXPECT_EQ(DecodeHex("01 02\n03"), Bytes("\x01\x02\x03", 3));
    // An invalid character ends decoding, so "01G2" yields only 0x01. Whitespace between pairs is
    // skipped instead.
    EXPECT_EQ(DecodeHex("01G2"), Bytes("\x01", 1));
}

} // namespace
