// The archives of the sample install, each built in memory from the table of sample_contents.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/datakit/archive_writer.h"
#include "tools/make-sample-data/sample_contents.h"

// The game's nine required archives, then the extension archives and HD packages of the data folder's parent.
std::vector<std::string_view> SampleArchiveNames();
SampleFolder SampleArchiveFolder(std::string_view archive);

// The archive's entries in writing order: its sprite sets, then its tables, sounds, music or HD models. False with
// `error` for an archive the sample install does not have.
bool BuildSampleArchive(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error);
