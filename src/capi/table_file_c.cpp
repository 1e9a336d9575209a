// Table files. A table of a file is borrowed from the file's handle, so it is
// forgotten whenever the file destroys it: on close, on create, on delete and with
// the file.
#include <memory>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

namespace {

// Links the table's handle to the file. If the table already has a handle, that one is returned
// with the owner it has.
kovra_table* Borrowed(CzoTable* table, const kovra_table_file* file)
{
    return HandleOf<kovra_table>(Kind::Table, table, Raw(file));
}

// Adding a table fails for a name already there, or else for want of memory.
kovra_result NameTaken(const CzoTableFile& file, const char* name)
{
    // Called after an add has failed, to find the reason: if the name is present, it was taken;
    // otherwise memory is blamed. The null test is needed because the name may come from GetName
    // of an adopted table.
    if (name && file.GetTable(name)) {
        return FailFormat(KOVRA_ERROR_EXISTS, "a table named '%s' is there already", name);
    }
    return OutOfMemory();
}


}  // namespace

extern "C" {

// The file object belongs to the unique_ptr until its handle is made, so a throw from HandleOf
// frees it.
kovra_result KOVRA_CALL kovra_table_file_new(kovra_table_file** file)
{
    return Run(__func__, [&] {
        if (!file) {
            return NullArgument("file");
        }
        auto created = std::make_unique<CzoTableFile>();
        *file = HandleOf<kovra_table_file>(Kind::TableFile, created.get());
        created.release();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_destroy(kovra_table_file* file)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        // Ends the handles of the file's tables too, adopted ones included, as adoption made the
        // file their owner. This has to happen while the object still exists.
        Forget(Kind::TableFile, object);
        delete object;
        return Succeed();
    });
}

// Refuses to open over an open file, where kovra_table_file_create replaces it. No table handle is
// ended here. The two flags count as set for any nonzero value.
kovra_result KOVRA_CALL kovra_table_file_open(kovra_table_file* file, const char* path, int exclusive, int read_only)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!path) {
            return NullArgument("path");
        }
        if (object->IsOpen()) {
            return Fail(KOVRA_ERROR_STATE, "a file is open already");
        }
        if (!object->Open(path, exclusive != 0, read_only != 0)) {
            return FileFailure("open", path, object->GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_create(kovra_table_file* file, const char* path)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!path) {
            return NullArgument("path");
        }
        // Creating over an open file closes it first, which destroys its tables.
        if (object->IsOpen()) {
            ForgetBorrowed(Raw(file));
        }
        // If a file was open, its table handles have ended by now, whether or not Create succeeds.
        // After a failure the host must not go on using them.
        if (!object->Create(path)) {
            return FileFailure("create", path, object->GetLastErrorText());
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_save(kovra_table_file* file)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!object->IsOpen()) {
            return Fail(KOVRA_ERROR_STATE, "no file is open");
        }
        if (!object->Save()) {
            return FileFailure("save", "the open file", object->GetLastErrorText());
        }
        return Succeed();
    });
}

// Three cases lead to success: save is 0, no file is open, or Save works. The conditions are
// tested in that order, so Save runs only for an open file the caller wants saved. A failed save
// is reported, but the file is closed all the same.
kovra_result KOVRA_CALL kovra_table_file_close(kovra_table_file* file, int save)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        // Close saves by itself but does not tell whether the save worked; the reason is
        // taken before closing.
        const bool saved = !save || !object->IsOpen() || object->Save();
        // The error text is read here because Close below may change it. The KOVRA_OK is a mere
        // filler, since the success path returns Succeed() instead.
        const kovra_result result = saved ? KOVRA_OK : FileFailure("save", "the open file", object->GetLastErrorText());
        // Closing destroys the tables, so their handles go first. The file's own handle stays and
        // can be used to open another file.
        ForgetBorrowed(Raw(file));
        // False because any saving was done above, where its outcome could be seen; true would
        // save a second time.
        object->Close(false);
        return saved ? Succeed() : result;
    });
}

// Each output is optional: a null pointer skips that value, so a host can ask for just one of
// them. The bool answers arrive as 0 or 1.
kovra_result KOVRA_CALL kovra_table_file_state(const kovra_table_file* file, int* is_open, int* exclusive, int* read_only)
{
    return Run(__func__, [&] {
        const CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (is_open) {
            *is_open = object->IsOpen();
        }
        if (exclusive) {
            *exclusive = object->IsExclusive();
        }
        if (read_only) {
            *read_only = object->IsReadOnly();
        }
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_table_count(const kovra_table_file* file, int* count)
{
    return Run(__func__, [&] {
        const CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!count) {
            return NullArgument("count");
        }
        *count = object->GetTableCount();
        return Succeed();
    });
}

// The returned handle is borrowed, so it ends with the file, on close or when the table is
// deleted, and kovra_table_destroy refuses it.
kovra_result KOVRA_CALL kovra_table_file_table_at(kovra_table_file* file, int index, kovra_table** table)
{
    return Run(__func__, [&] {
        const CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!table) {
            return NullArgument("table");
        }
        CzoTable* found = object->GetTable(index);
        if (!found) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "no table at position %d", index);
        }
        *table = Borrowed(found, file);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_find_table(kovra_table_file* file, const char* name, kovra_table** table)
{
    return Run(__func__, [&] {
        const CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!name) {
            return NullArgument("name");
        }
        if (!table) {
            return NullArgument("table");
        }
        // A missing name is reported as not found, whereas kovra_table_file_table_at treats a
        // missing position as a bad argument.
        CzoTable* found = object->GetTable(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no table named '%s'", name);
        }
        *table = Borrowed(found, file);
        return Succeed();
    });
}

// A nonzero front puts the table first, 0 puts it last. The output pointer is checked before
// anything is added.
kovra_result KOVRA_CALL kovra_table_file_add_table(kovra_table_file* file, const char* name, int front, kovra_table** table)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!name) {
            return NullArgument("name");
        }
        if (!table) {
            return NullArgument("table");
        }
        CzoTable* added = front ? object->AddTableFront(name) : object->AddTableTail(name);
        if (!added) {
            return NameTaken(*object, name);
        }
        // The table is already in the file when its handle is made. Deleting by name hits the
        // right one, since the add would have failed had the name been taken.
        try {
            *table = Borrowed(added, file);
        } catch (...) {
            object->DeleteTable(name);  // out of memory for the handle: the file stays as it was
            throw;
        }
        return Succeed();
    });
}

// Turns the caller's table into one the file owns. The same handle stays valid but is now
// borrowed, so the caller must no longer destroy the table and loses the handle when the file
// closes.
kovra_result KOVRA_CALL kovra_table_file_adopt_table(kovra_table_file* file, kovra_table* table, int front)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        CzoTable* adopted = FindTable(table);
        if (!adopted) {
            return BadHandle("table");
        }
        // A table has one owner at a time. One that is already in a file, even this same file,
        // must first be taken out with kovra_table_file_remove_table.
        if (OwnerOf(Raw(table)) != kNoHandle) {
            return Fail(KOVRA_ERROR_STATE, "the table belongs to a table file");
        }
        // Registering the ownership first: once the file holds the table, nothing may fail.
        SetOwner(Raw(table), Raw(file));
        // On failure the table goes back to the caller. Clearing the owner allocates nothing, so
        // this step cannot itself run out of memory.
        if (!(front ? object->AddTableFront(adopted) : object->AddTableTail(adopted))) {
            SetOwner(Raw(table), kNoHandle);
            return NameTaken(*object, adopted->GetName());
        }
        return Succeed();
    });
}

// The reverse of adoption: afterwards the table is the caller's, who must destroy it or give it to
// a file again. A handle taken earlier for this table is the one returned, so older copies of it
// stay valid.
kovra_result KOVRA_CALL kovra_table_file_remove_table(kovra_table_file* file, const char* name, kovra_table** table)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!name) {
            return NullArgument("name");
        }
        if (!table) {
            return NullArgument("table");
        }
        CzoTable* found = object->GetTable(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no table named '%s'", name);
        }
        // The handle is made before the table leaves the file, so a failure leaves both as they were.
        kovra_table* handle = HandleOf<kovra_table>(Kind::Table, found, Raw(file));
        // Cutting the link keeps the handle alive when the file is later closed or destroyed, as
        // the table is then no longer among those borrowed from it.
        SetOwner(Raw(handle), kNoHandle);
        object->RemoveTable(name);
        *table = handle;
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_table_file_delete_table(kovra_table_file* file, const char* name)
{
    return Run(__func__, [&] {
        CzoTableFile* object = FindFile(file);
        if (!object) {
            return BadHandle("file");
        }
        if (!name) {
            return NullArgument("name");
        }
        const CzoTable* found = object->GetTable(name);
        if (!found) {
            return FailFormat(KOVRA_ERROR_NOT_FOUND, "no table named '%s'", name);
        }
        // Comes before DeleteTable, while the address still belongs to this table. A table whose
        // handle was never asked for has no entry, and the call does nothing.
        Forget(Kind::Table, found);
        object->DeleteTable(name);
        return Succeed();
    });
}

}
