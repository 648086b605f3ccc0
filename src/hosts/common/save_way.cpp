#include "hosts/common/save_way.h"

#include <cerrno>

#include "hosts/common/posix_disk.h"
#include "pc/dos.h"

namespace hosts {

namespace e = pc::dos_error;

namespace {

// A rename way that could not be done for want of room, of a folder the
// player may write, or of a name a rename may replace: the bytes go in place.
bool InPlaceInstead(int rename_failed) {
  switch (rename_failed) {
    case ENOSPC:
    case EDQUOT:  // no room for a second copy
    case EACCES:
    case EPERM:
    case EROFS:  // the folder may not be written after all
    case EBUSY:
    case EXDEV:    // a mount point
    case ETXTBSY:  // a file open elsewhere cannot be replaced (SMB)
    case EOPNOTSUPP:
    case ENOSYS: return true;
    default: return false;
  }
}

// Why a rename way failed, in the words of a file's folder.
int16_t RenameFailure(int rename_failed) {
  switch (rename_failed) {
    case EEXIST: return e::kReplaced;  // a file took the name meanwhile
    case EACCES:
    case EPERM:
    case EROFS: return e::kFolderNotWritable;
    default: return PosixDisk::ErrorNumber(rename_failed);
  }
}

}  // namespace

SaveChoice ChooseSaveWay(const SaveFacts& f) {
  // Either way writes count bytes at offset 0: a limit below that would cut
  // the write short.
  if (f.count > f.size_limit) return {SaveWay::kNone, e::kOverSizeLimit};
  if (f.name == SaveFacts::Name::kOther) return {SaveWay::kNone, e::kReplaced};
  if (f.name == SaveFacts::Name::kGone) {
    if (f.folder_gone) return {SaveWay::kNone, e::kFolderGone};
    if (f.rename_failed != 0) return {SaveWay::kNone, RenameFailure(f.rename_failed)};
    if (!f.folder_writable) return {SaveWay::kNone, e::kFolderNotWritable};
    return {SaveWay::kNameAgain};
  }
  if (f.rename_failed != 0) {
    if (f.rename_failed != EEXIST && InPlaceInstead(f.rename_failed)) return {SaveWay::kInPlace};
    return {SaveWay::kNone, RenameFailure(f.rename_failed)};
  }
  const bool rename_wise = f.folder_writable && !f.mount_point && f.links <= 1 && f.size <= f.count &&
                           f.rename_keeps_owner;
  return {rename_wise ? SaveWay::kRename : SaveWay::kInPlace};
}

}  // namespace hosts
