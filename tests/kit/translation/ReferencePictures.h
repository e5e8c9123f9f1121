// The five 5 x 3 pictures the fixtures were made from (fixtures/make_fixtures.py holds
// the same values), as pictures in the baseline layout, and the RGB one 5 x 9 with each
// row three times.
#pragma once

#include "Picture.h"

enum class Reference { kRGB, kRGBA, kBinaryAlpha, kGray, kBits, kRGBTall };

Picture ReferencePicture(Reference reference);
