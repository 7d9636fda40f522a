#pragma once

#include <string_view>

#include "StoredLayout.h"

class TForm;

// Reads the text and applies it to the form: the form's own properties, then each child object,
// created with the form as owner and parent, named, bound to the form class's field of its name and
// given its properties in the order in which they are stored. The classes a layout can name are
// listed in FormReader.cpp; the properties of each are in its own table (see PropertyTable.h).
void ReadForm(TForm& form, std::string_view text);
