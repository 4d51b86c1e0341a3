// Attachment upload before a submission: FTP or HTTP PUT to the upload server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvessa {

// The local paths of a file list (";" separated, empty items skipped).
std::vector<std::string> FileListPaths(const std::string& file_list);
// The remote names that uploading every path would give, without a path that has no
// extension and those after it; user_id and the names are wire texts.
// Whether the file name of a path (not a folder of it) has a dot.
bool HasExtension(const std::string& path);
std::string RemoteNamePrefix(const std::string& user_id);
std::string RemoteName(const std::string& prefix, int n, const std::string& local_path);

// 1 when every file was uploaded, else 5, 7 or 16. count and list receive the number of
// files stored and their remote names, each followed by ";".
int UploadFtp(const std::string& user_id, const std::string& file_list, int32_t& count,
              std::string& list);
int UploadHttp(const std::string& user_id, const std::string& file_list, int32_t& count,
               std::string& list);

}  // namespace duvessa
