/*
 * Runs the two readers of decimal text against tables of input and expected result.
 * readNumberField gives a 32-bit value, holding larger numbers at 4294967295, or no value for text
 * it refuses. readNumberArgument works in 64 bits and also says why it refuses, telling a number
 * that is too large from text that is no number. Some inputs stand in both tables to fix where the
 * two differ.
 */
#include "vardel/engine/number_field.h"

#include <gtest/gtest.h>

namespace vardel {
namespace {

TEST(NumberField, ReadsAsTheInputFieldDoes)
{
    // A sign is accepted before 12 but not before zero: "0" gives 0, while "+0" and " -0" give no
    // value. In the row for the 31-character cut, thirty spaces and the 7 fill the 31 places, so
    // the x is not seen.
    const struct {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"12", 12u},
        {" 12", 12u},
        {"12 ", 12u},
        {"\t12\t", 12u},
        {"+12", 12u},
        {"007", 7u},
        {"0", 0u},
        {"  0  ", 0u},
        {"1", 1u},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967295u},
        {"99999999999", 4294967295u},
        {"99999999999999999999999", 4294967295u}, // past 2^64 too
        {"000000000000000000000000000012", 12u},
        // Only the first 31 characters count.
        {"                              7x", 7u},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-5", std::nullopt},
        {" -0", std::nullopt},
        {"+", std::nullopt},
        {"+0", std::nullopt},
        {"+-3", std::nullopt},
        {"abc", std::nullopt},
        {"1e9", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"x12", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(readNumberField(c.text), c.value);
    }
}

TEST(NumberField, CommandLineRefusesWhatTheFieldWouldCutOrSaturate)
{
    using Kind = NumberArgument::Kind;
    // A wrong character outweighs size: "99999999999x" is NotANumber, not TooLarge. The limit is
    // 2^64 - 1, so 18446744073709551615 is still a Number and the next value is TooLarge.
    const struct {
        const char* text;
        Kind kind;
        std::uint64_t value;
    } cases[] = {
        {" +007\t", Kind::Number, 7u},
        {"0", Kind::Number, 0u},
        {"4294967295", Kind::Number, 4294967295u},
        {"4294967296", Kind::Number, 4294967296u}, // the field reads 4294967295
        {"00000000000000000000000000000000000641", Kind::Number, 641u},  // the field keeps 31 zeros
        {"18446744073709551615", Kind::Number, 18446744073709551615u},
        {"000018446744073709551615 ", Kind::Number, 18446744073709551615u},
        {"18446744073709551616", Kind::TooLarge, 0u},
        {"18446744073709551620", Kind::TooLarge, 0u},
        {"99999999999999999999", Kind::TooLarge, 0u},
        {" +0099999999999999999999999999999999999 ", Kind::TooLarge, 0u},
        {"99999999999x", Kind::NotANumber, 0u},
        {"                              7x", Kind::NotANumber, 0u},  // the field reads 7
        {"-5", Kind::NotANumber, 0u},
        {"-99999999999", Kind::NotANumber, 0u},
        {"+0", Kind::NotANumber, 0u},
        {"", Kind::NotANumber, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const NumberArgument number = readNumberArgument(c.text);
        EXPECT_EQ(number.kind, c.kind);
        // Compared for refused text too, where the value must be 0. A caller therefore has to look
        // at the kind to tell a refusal from a typed "0".
        EXPECT_EQ(number.value, c.value);
    }
}

} // namespace
} // namespace vardel
