#pragma once

#include "calc/number_text.h"

#include <cmath>
#include <random>
#include <string>

// A random angle text in degrees as a user types it or a result shows it, under ",": shown
// results of doubles up to two turns, up to 10^7 and of any magnitude, and typed digits with
// a comma somewhere ("37,297767182070").
inline std::string AngleText(std::mt19937_64 &random)
{
    switch (random() % 5) {
    case 0: {
        std::uniform_real_distribution<double> degrees(-720.0, 720.0);
        return FloatToStr(degrees(random));
    }
    case 1: {
        std::uniform_real_distribution<double> degrees(-1e7, 1e7);
        return FloatToStr(degrees(random));
    }
    case 2: {
        const double fraction = static_cast<double>(random() >> 12) * 0x1p-52;
        const int exponent = static_cast<int>(random() % 200) - 100;
        const double magnitude = std::ldexp(1.0 + fraction, exponent);
        return FloatToStr(random() % 4 == 0 ? -magnitude : magnitude);
    }
    default: {
        std::string text;
        if (random() % 5 == 0)
            text += '-';
        const int digits = 1 + static_cast<int>(random() % 15);
        const int whole = 1 + static_cast<int>(random() % 7);
        for (int k = 0; k < digits; ++k) {
            if (k == whole)
                text += ',';
            text += static_cast<char>('0' + random() % 10);
        }
        return text;
    }
    }
}
