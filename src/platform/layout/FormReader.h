#pragma once

#include <string_view>

#include "StoredLayout.h"

class TForm;

// Reads the text and applies it to the form: the form's own properties, then each child object,
// created with the form as owner and parent, named, bound to the form class's field of its name and
// given its properties in the order in which they are stored. The classes a layout can name are
// those registered (ComponentClass.h); the properties of each are in its own table (PropertyTable.h).
void ReadForm(TForm& form, std::string_view text);

// Makes a newly created form from its class's stored layout: reads it while the form counts as
// loading, tells the form and its controls that it is in (Loaded), then runs OnCreate. Called by
// whoever creates the form, as TApplication::CreateForm does.
void LoadForm(TForm& form);
