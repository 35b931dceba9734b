/* parse.cpp - numbers read from text */

#ifndef EXPORT
#include <span>
#include <string_view>
#include <vector>
#endif
#define EXPORT

// Every byte that is not a digit separates numbers, a minus sign too: "-5 12" gives 5 and 12.
EXPORT std::vector<int> parse_numbers(std::string_view text)
{
    std::vector<int> numbers;
    int value = 0;
    bool in_number = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = 10 * value + (c - '0');
            // Tells a number 0 from no number, so a run of separators pushes nothing.
            in_number = true;
        } else if (in_number) {
            numbers.push_back(value);
            value = 0;
            in_number = false;
        }
    }
    // A number at the very end has no separator after it to push it.
    if (in_number)
        numbers.push_back(value);
    return numbers;
}

EXPORT int parse_sum(std::span<const int> values)
{
    int sum = 0;
    for (int value : values)
        sum += value;
    return sum;
}
