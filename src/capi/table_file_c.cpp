// Table files. A table of a file is borrowed from the file's handle, so it is
// forgotten whenever the file destroys it: on close, on create, on delete and with
// the file.
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

namespace {

// Opens, creates, saves and closes a table file and manages the tables in it. Ownership is kept in
// two places, the file's own collection and the owner recorded for each handle, and the calls here
// keep the two in step. Looking up, adding or adopting a table makes its handle borrowed from the
// file; removing it gives the handle back to the caller. Closing, or creating over an open file,
// forgets the borrowed handles before the tables are destroyed. Where registering a handle can
// fail, it is done before the file changes, or the change is undone.
kovra_table* Borrowed(CzoTable* table, const kovra_table_file* file)
{
    return HandleOf<kovra_table>(table, Raw(file));
}

kovra_result NameTaken(const char* name)
{
    // The name may come from a table's GetName, in kovra_table_file_adopt_table, so null is
    // replaced: a null pointer for %s is undefined behaviour.
    return FailFormat(KOVRA_ERROR_EXISTS, "a table named '%s' is there already", name ? name : "");
}

kovra_result NoTableNamed(const char* name)
{
    return FailFormat(KOVRA_ERROR_NOT_FOUND, "no table named '%s'", name);
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_table_file_new(kovra_table_file** file)
{
    return New(__func__, file, [] { return std::make_unique<CzoTableFile>(); });
}

kovra_result KOVRA_CALL kovra_table_file_destroy(kovra_table_file* file)
{
    return Destroy(__func__, file);
}

kovra_result KOVRA_CALL kovra_table_file_open(kovra_table_file* file, const char* path, int exclusive, int read_only)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!path) {
            return NullArgument("path");
        }
        // An open file has to be closed by the caller first, which leaves the choice of saving to
        // them; kovra_table_file_create, by contrast, accepts an open file.
        if (f.IsOpen()) {
            return Fail(KOVRA_ERROR_STATE, "a file is open already");
        }
        if (!f.Open(path, exclusive != 0, read_only != 0)) {
            return FileFailure("open", path, f.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_create(kovra_table_file* file, const char* path)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!path) {
            return NullArgument("path");
        }
        // Creating over an open file closes it first, which destroys its tables.
        if (f.IsOpen()) {
            // Has to run before Create, which destroys the old tables. The handles therefore end
            // even if Create then fails.
            ForgetBorrowed(Raw(file));
        }
        if (!f.Create(path)) {
            return FileFailure("create", path, f.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_save(kovra_table_file* file)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!f.IsOpen()) {
            return Fail(KOVRA_ERROR_STATE, "no file is open");
        }
        if (!f.Save()) {
            return FileFailure("save", "the open file", f.GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_close(kovra_table_file* file, int save)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        // Close saves by itself but does not tell whether the save worked; the reason is
        // taken before closing.
        const bool saved = !save || !f.IsOpen() || f.Save();
        // The test for saved stops before calling Save when save is 0 or no file is open, and is
        // then true. Closing without an open file therefore succeeds.
        const kovra_result result = saved ? KOVRA_OK : FileFailure("save", "the open file", f.GetLastErrorText());
        // Runs before Close, while the tables still exist, and whether or not the save worked.
        ForgetBorrowed(Raw(file));
        // Passes false because saving has been dealt with above; true would have Close save again,
        // even after a failed attempt.
        f.Close(false);
        // A failed save is reported, but the file is closed all the same, so the caller cannot
        // simply save again. Anyone who must keep the changes calls kovra_table_file_save first
        // and closes after it succeeds.
        return saved ? Succeed() : result;
    });
}

kovra_result KOVRA_CALL kovra_table_file_state(const kovra_table_file* file, int* is_open, int* exclusive, int* read_only)
{
    return Call(__func__, file, [&](const CzoTableFile& f) {
        Store(is_open, f.IsOpen());
        Store(exclusive, f.IsExclusive());
        Store(read_only, f.IsReadOnly());
    });
}

kovra_result KOVRA_CALL kovra_table_file_table_count(const kovra_table_file* file, int* count)
{
    return Get(__func__, file, count, [](const CzoTableFile& f) { return f.GetTableCount(); });
}

kovra_result KOVRA_CALL kovra_table_file_table_at(kovra_table_file* file, int index, kovra_table** table)
{
    // The file is only read, but its handle is non-const because the table handed out can be
    // changed by the caller.
    return Call(__func__, file, [&](const CzoTableFile& f) {
        if (!table) {
            return NullArgument("table");
        }
        CzoTable* found = f.GetTable(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no table at position %d", index);
        }
        *table = Borrowed(found, file);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_find_table(kovra_table_file* file, const char* name, kovra_table** table)
{
    return Call(__func__, file, [&](const CzoTableFile& f) {
        if (!name || !table) {
            return NullArgument(name ? "table" : "name");
        }
        CzoTable* found = f.GetTable(name);
        if (!found) {
            return NoTableNamed(name);
        }
        *table = Borrowed(found, file);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_add_table(kovra_table_file* file, const char* name, int front, kovra_table** table)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!name) {
            return NullArgument("name");
        }
        CzoTable* added = front ? f.AddTableFront(name) : f.AddTableTail(name);
        if (!added) {
            return NameTaken(name);
        }
        // The table is in the file by now, and making its handle can still throw std::bad_alloc,
        // so the addition has to be undone before the exception goes on.
        try {
            // The table out may be null for a caller who does not need the handle; it is
            // registered all the same and can be had later by name or position.
            Store(table, Borrowed(added, file));
        } catch (...) {
            f.DeleteTable(name);  // out of memory for the handle: the file stays as it was
            throw;
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_adopt_table(kovra_table_file* file, kovra_table* table, int front)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        // Call resolves only the file, so the table's handle is looked up here.
        CzoTable* adopted = FindObject(table);
        if (!adopted) {
            return BadHandle("table");
        }
        // Only a table of the caller's can be adopted. Taking one that a file holds would leave
        // two holders, each of which destroys it; kovra_table_file_remove_table makes it the
        // caller's first.
        if (OwnerOf(Raw(table)) != kNoHandle) {
            return Fail(KOVRA_ERROR_STATE, "the table belongs to a table file");
        }
        // Registering the ownership first: once the file holds the table, nothing may fail.
        SetOwner(Raw(table), Raw(file));
        if (!(front ? f.AddTableFront(adopted) : f.AddTableTail(adopted))) {
            // Takes back the ownership recorded above, so the refused table is still the caller's,
            // who can rename it and try again or destroy it.
            SetOwner(Raw(table), kNoHandle);
            return NameTaken(adopted->GetName());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_remove_table(kovra_table_file* file, const char* name, kovra_table** table)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!name || !table) {
            return NullArgument(name ? "table" : "name");
        }
        CzoTable* found = f.GetTable(name);
        if (!found) {
            return NoTableNamed(name);
        }
        // The handle is made before the table leaves the file, so a failure leaves both as they were.
        kovra_table* handle = Borrowed(found, file);
        // Without this, closing or destroying the file would forget the handle of a table that no
        // longer belongs to it, and kovra_table_destroy would refuse the table as borrowed.
        SetOwner(Raw(handle), kNoHandle);
        // Takes the table out without destroying it, unlike DeleteTable, so from here on the
        // caller has to destroy it or have a file adopt it.
        f.RemoveTable(name);
        *table = handle;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_delete_table(kovra_table_file* file, const char* name)
{
    return Call(__func__, file, [&](CzoTableFile& f) {
        if (!name) {
            return NullArgument("name");
        }
        const CzoTable* found = f.GetTable(name);
        if (!found) {
            return NoTableNamed(name);
        }
        // The handle is found by the object's address, so it is forgotten while the table still
        // exists. A table that was never handed out has no handle, and nothing happens here.
        Forget(Kind::Table, found);
        f.DeleteTable(name);
        return Succeed();
    });
}

}
