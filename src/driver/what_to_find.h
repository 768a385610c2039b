// What to find, checked before anything is searched: a query must compile,
// and a lexicon file (terms_file) must be there and hold only valid queries,
// at most kMaxLexiconTerms of them. A relative terms_file given on the command
// line is taken from the working directory, one from search.ini from the
// settings file's folder, as log_dir is.
#pragma once

#include <memory>
#include <string>

#include "query/lexicon.h"
#include "settings/settings.h"

// lexicon is set when settings name a lexicon file. False after telling the
// user what is wrong.
bool check_what_to_find(const SearchSettings& settings, bool terms_file_from_command_line,
                        const std::string& settings_path, std::shared_ptr<const Lexicon>& lexicon);
