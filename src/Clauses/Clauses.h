// The formula model: values, clause sets, text forms, number syntax and the
// DIMACS reader.
#pragma once

#include "Clauses/ClauseSet.h"
#include "Clauses/FatalError.h"
#include "Clauses/Text.h"
#include "Clauses/Values.h"
