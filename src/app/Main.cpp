// The program's entry point; everything else is in the windows library, which
// the tests build too.
#include "app/Quillmere.h"

wxIMPLEMENT_APP(quillmere::CQuillmereApp);
