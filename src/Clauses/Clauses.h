// The formula model as the solver sees it: values, clause sets, their text
// forms and the error that ends a run. The DIMACS reader (Dimacs.h), the
// number syntax (Numbers.h) and the decoding of locale text (Decode.h) are
// included by what reads input.
#pragma once

#include "Clauses/ClauseSet.h"
#include "Clauses/FatalError.h"
#include "Clauses/Text.h"
#include "Clauses/Values.h"
