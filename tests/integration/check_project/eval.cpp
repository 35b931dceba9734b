/* eval.cpp - a tally of the numbers in a text */

#ifndef EXPORT
#include <string>

// The cast gives 255 where plain char is unsigned and -1 where it is signed, which stops the
// compile.
static_assert(static_cast<char>(-1) > 0, "this project builds with an unsigned char");

class Tally
{
public:
    void add(int value);
    int total() const;

private:
    int sum_ = 0;
};
#endif
#include "parse.h"
#define EXPORT

void Tally::add(int value)
{
    sum_ += value;
}

int Tally::total() const
{
    return sum_;
}

EXPORT int eval_text(const std::string &text)
{
    Tally tally;
    std::vector<int> numbers = parse_numbers(text);
    // The sum arrives in a single add: "1 2 3 4" adds 10 to a tally starting at 0.
    tally.add(parse_sum(numbers));
    return tally.total();
}
