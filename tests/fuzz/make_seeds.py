#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/, one input a file.

The seeds reach every branch of the conversions and of the keys: each form of a number text,
each refusal, the exact and the long reading, each written form, each key with and without a
fault, both paths of the power. Run it again after changing the lists; the files are committed.
"""
import hashlib
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

COMMA, DOT, ARABIC = 0x00, 0x10, 0x20  # separator choice in the settings byte (high nibble)

FLOAT_TEXTS = [
    (COMMA, t) for t in [
        "", " ", "-", "+", ",", "-,", ",5", "5,", " 12,5 ", "1 000", "- 5", "1.5", "1,2,3",
        "--1", "+-1", "E5", "1E5,5", "0x10", "INF", "NAN", "1,5E3", "1,5e-3", "1E", "1E+", "1E-",
        "12345678901234567890", "1234567890123456789", "1E500", "1E5000", "1E0000000000499",
        "1,1E4932", "1,2E4932", "1E4999", "1E309", "1E-400", "0E4999", "1E-4999", "1E-5000",
        "1E27", "1E28", "1E-27", "1E-28", "123E-30", "9007199254740993", "0,1", "-0", "-0,0",
        "000000000000000000000000001", "0," + "0" * 30 + "1", "1" * 40, "9" * 5000,
        "1" + "0" * 400 + "E-400", "0," + "0" * 4950 + "1", "3,6451995318824746E-4951",
        "1,18973149535723176502E4932", "1,18973149535723176503E4932", "12a", "1\t", "1\n",
        "1\x00", " +,e ", ",E-", "1e-0500", "2,5 ", "7a", "1\xd9\xab5",
    ]
] + [
    (DOT, t) for t in ["1.5", "1,5", ".", "-.", "1.5E3", " 2.5 "]
] + [
    (ARABIC, t) for t in ["1\xd9\xab5", "1\xd9", "1,5", "\xd9\xab", "-\xd9\xabE3", "1\xab"]
] + [
    (rounding << 0 | pending, "0,1") for rounding in range(4) for pending in (0, 8)
] + [(0x04, "0,3"), (0x0C, "1E4932")]

INT_TEXTS = [
    "3", " 3", "+3", "-3", "007", "-0", "3 ", "", " ", "-", "+", "2,5", "1E3", "12a", "$1F",
    "0x1F", "x1f", "0X1f", "$FFFFFFFF", "$80000000", "$100000000", "$", "0x", "-$5", "+0x5",
    "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967295", "0", "00000000000007",
    "$00000000000000FF", "0x0", "0xg", "$fFfFfFfF", "  -12", "0 ", "x", "X10", "9999999999",
]


def extended_bytes(sign, exponent, significand):
    return struct.pack("<QH", significand, (sign << 15) | exponent)


FLOAT_VALUES = [struct.pack("<d", v) for v in [
    0.0, -0.0, 7.0, 100.0, 2.5, -2.5, 1 / 3, 2 / 3, 0.1 + 0.2, 2 ** 0.5, 3.141592653589793,
    12345.678, 1e14, 999999999999999.0, 99999999999999.98, 1e15, 999999999999999.5,
    1234567890123456.0, 1234567890123445.0, 123456789012345678.0, 1e20, 0.001, 0.0001,
    0.000123456789012345, 9.999999999999999e-5, 0.00001, -0.00001, 0.000012345, 1.5e-7, 1e-300,
    1.7976931348623157e308, 5e-324, float("inf"), float("-inf"), float("nan"), 0.5, 9.5,
    0.99999999999999994, 0.00099999999999999999, 1e16, 123456789012344.5, 1e-5 * 0.99999999,
]] + [
    extended_bytes(0, 0x7FFE, 0xFFFFFFFFFFFFFFFF),  # largest extended
    extended_bytes(0, 0x0001, 0x8000000000000000),  # smallest normal
    extended_bytes(0, 0x0000, 0x0000000000000001),  # smallest subnormal
    extended_bytes(1, 0x7FFF, 0xC000000000000000),  # quiet NaN
    extended_bytes(0, 0x7FFF, 0xA000000000000000),  # signalling NaN
    extended_bytes(0, 0x3FFF, 0x8000000000000001),  # just above one
]

# Keys by action byte of keys_fuzz.cpp.
KEY = {str(d): d for d in range(10)}
KEY.update({"+": 10, "-": 11, "*": 12, "/": 13, ",": 14, "C": 15, "=": 16, "sin": 17, "cos": 18,
            "tg": 19, "ctg": 20, "sqrt": 21, "1/x": 22, "x^y": 23, "M1+": 24, "M1-": 25,
            "MP1": 26, "MC1": 27, "M2+": 28, "M2-": 29, "MP2": 30, "MC2": 31})


def keys(*items):
    """Keys by caption; ("type", text), ("paste", text), ("number", index), ("del", at),
    ("sep", index), ("fast", on) for the other actions."""
    out = bytearray()
    for item in items:
        if isinstance(item, str):
            for caption in item.split():
                out.append(KEY[caption])
        else:
            kind, arg = item
            data = arg.encode("utf-8", "surrogateescape") if isinstance(arg, str) else arg
            if kind == "type":
                out += bytes([32, 255, len(data)]) + data
            elif kind == "paste":
                out += bytes([33, 0, 255, len(data)]) + data
            elif kind == "number":
                out += bytes([34, arg])
            elif kind == "del":
                out += bytes([35, arg])
            elif kind == "sep":
                out += bytes([36, arg])
            elif kind == "fast":
                out += bytes([38 if arg else 39])
    return bytes(out)


KEY_SEQUENCES = [
    keys("7 5 + 3 ="), keys("7 + = = ="), keys("1 , 5 * 2 ="), keys("1 / 0 ="), keys("0 / 0 ="),
    keys("/ ="), keys(("number", 6), "* =", ("number", 6), "="),
    keys("9 0 sin 9 0 cos 9 0 tg 9 0 ctg"), keys("0 ctg"), keys("1 8 0 tg 2 7 0 ctg"),
    keys(("number", 7), "sin", ("number", 8), "cos"), keys(("number", 9), "ctg"),
    keys("2 sqrt", ("type", "-4"), "sqrt", ("number", 1), "sqrt"),
    keys("4 1/x 0 1/x", ("number", 9), "1/x"),
    keys("2 x^y 1 0 ="), keys("2 x^y 1 0 2 4 ="), keys("2 x^y", ("number", 3), "="),
    keys("2 x^y", ("number", 33), "="), keys(("number", 4), "x^y 2 ="),
    keys(("number", 35), "x^y", ("number", 32), "="), keys(("fast", False), "3 x^y 4 0 0 ="),
    keys("0 x^y", ("type", "-3"), "="), keys("2 x^y", ("type", "$1F"), "="),
    keys("2 x^y", ("type", "1,5"), "="), keys("2 x^y", ("number", 31), "="),
    keys(("number", 36), "x^y", ("type", "-2000"), "=", ("fast", False), "="),
    keys("5 M1+ 3 M1- MP1 MP1 MC1"), keys("5 M2+ 3 M2- MP2 MC2"),
    keys(("number", 6), "M1+", ("number", 6), "M1+", ("number", 7), "M2-"),
    keys(("type", "12a"), "+ = sin x^y M1+"), keys(("number", 21), "+ ="),
    keys(("number", 22), "M1+ sqrt"), keys(("number", 23), "+", ("number", 11), "="),
    keys(("sep", 1), "1 , 5 +", ("type", ".5"), "="), keys(("sep", 2), ("type", b"1\xd9\xab5"), "="),
    keys(("paste", "\x00\n\u200f<b>%s%n"), "= +"), keys(("paste", b"\xff\xfe1"), "C 1"),
    keys("1 2 3", ("del", 1), "=", ("number", 24), "+"),
    keys(("number", 10), "1/x", ("number", 13), "1/x"),
    keys("5 - 3 ="), keys(("number", 3), "sqrt"),
    # Powers whose partial results repeat: a fixed point, a period of two, an underflow to zero,
    # on both paths and for both signs of the exponent.
    keys("1 x^y 1 0 0 =", ("number", 3), "x^y 1 0 1 =", ("number", 5), "x^y 4 0 0 0 ="),
    keys("2 x^y", ("type", "-4000"), "=", ("number", 3), "x^y", ("type", "-101"), "="),
    keys(("fast", False), "1 x^y 1 0 0 =", ("number", 3), "x^y 1 0 1 =", ("number", 5),
         "x^y 4 0 0 0 =", "2 x^y", ("type", "-4000"), "=", ("number", 3), "x^y",
         ("type", "-101"), "="),
    # A text beyond the double range whose sum with the cell fits.
    keys(("number", 7), "M1+", ("number", 11), "M1+", ("number", 6), "M2-", ("number", 8), "M2-"),
]


def write(target, inputs):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for data in inputs:
        name = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("str_to_float_fuzz",
      [bytes([s]) + t.encode("latin-1") for s, t in FLOAT_TEXTS])
write("str_to_int_fuzz", [t.encode("latin-1") for t in INT_TEXTS])
write("float_to_str_fuzz",
      [bytes([sep]) + v for v in FLOAT_VALUES for sep in (0, 1)] + [bytes([2]) + FLOAT_VALUES[4]])
write("keys_fuzz", KEY_SEQUENCES)
