/* report.cpp - the line the program prints */

#ifndef EXPORT
#include <string>
#endif
#include "config.h"
#include "eval.h"
#include "strbuf.h"
#define EXPORT

EXPORT std::string report_line(const std::string &numbers)
{
    StrBuf buf;
    strbuf_init(&buf);
    strbuf_add(&buf, numbers.c_str());
    // For "1 2 3 4" the line starts "10 from 7 characters", as spaces count too.
    std::string line = std::to_string(eval_text(numbers)) + " from " +
                       std::to_string(strbuf_length(&buf)) + " characters in " +
                       std::to_string(config_columns()) + " columns";
    // Must follow the length call; line owns its text and outlives the buffer.
    vec_free(&buf.chars);
    return line;
}
