// The example host of examples/host written in C# over the C interface (P/Invoke): it
// loads the defaults registry, asks a component for the drawing that fits some
// equipment, adds the drawings found to the library tree and saves the tree. It prints
// what the C and C++ hosts print, byte for byte.
//
//   Host DEFAULTS LIBRARY SAVED COMPONENT VALUES...
//
// Built with "mcs Host.cs" and run with "mono Host.exe" beside libkovra.so, or with the
// .NET SDK beside kovra.dll. Handles are IntPtr, nodes ulong, texts handed out IntPtr
// read in the ANSI code page; paths go in as UTF-8, which the C interface takes.

using System;
using System.Runtime.InteropServices;

static class Kovra
{
    const string Library = "kovra";  // kovra.dll on Windows, libkovra.so elsewhere
    const CallingConvention Call = CallingConvention.Cdecl;

    public const int Ok = 0;
    public const int NodeTypeNone = 0, NodeTypeCategory = 1, NodeTypeFile = 2;
    public const ulong TreeLast = 0;

    [DllImport(Library, CallingConvention = Call)] static extern IntPtr kovra_last_error();
    public static string LastError() => Marshal.PtrToStringAnsi(kovra_last_error());

    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_new(out IntPtr registry);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_destroy(IntPtr registry);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_open(IntPtr registry, [MarshalAs(UnmanagedType.LPUTF8Str)] string path);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_path(IntPtr registry, out IntPtr path);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_component_count(IntPtr registry, out int count);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_registry_component_at(IntPtr registry, int index, out IntPtr component);
    [DllImport(Library, CallingConvention = Call, CharSet = CharSet.Ansi)]
    public static extern int kovra_registry_find_component(IntPtr registry, string name, out IntPtr component);

    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_component_name(IntPtr component, out IntPtr name);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_component_rule_count(IntPtr component, out int count);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_component_parameter_count(IntPtr component, out int count);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_component_parameter(IntPtr component, int index, out IntPtr name);
    [DllImport(Library, CallingConvention = Call, CharSet = CharSet.Ansi)]
    public static extern int kovra_component_get_file(IntPtr component, string values, out IntPtr file, out int status);

    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_new(out IntPtr tree);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_destroy(IntPtr tree);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_open(IntPtr tree, [MarshalAs(UnmanagedType.LPUTF8Str)] string path);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_save(IntPtr tree, [MarshalAs(UnmanagedType.LPUTF8Str)] string path);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_root(IntPtr tree, out ulong node);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_parent(IntPtr tree, ulong node, out ulong parent);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_first_child(IntPtr tree, ulong node, out ulong child);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_next_sibling(IntPtr tree, ulong node, out ulong sibling);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_get_item(IntPtr tree, ulong node, out IntPtr item);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_insert(IntPtr tree, IntPtr item, ulong parent, ulong position, out ulong node);

    [DllImport(Library, CallingConvention = Call, CharSet = CharSet.Ansi)]
    public static extern int kovra_tree_item_new(int type, string displayName, string key, string equipCode, out IntPtr item);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_item_destroy(IntPtr item);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_item_type(IntPtr item, out int type);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_item_key(IntPtr item, out IntPtr key);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_item_display_name(IntPtr item, out IntPtr name);
    [DllImport(Library, CallingConvention = Call)]
    public static extern int kovra_tree_item_equip_code(IntPtr item, out IntPtr code);

    // Every call either works or ends the program with the library's message.
    public static void Must(int result)
    {
        if (result != Ok) {
            Console.Error.WriteLine("kovra: " + LastError());
            Environment.Exit(1);
        }
    }

    // A text the library handed out, "(null)" for none, as the C host prints it.
    public static string Text(IntPtr text) => text == IntPtr.Zero ? "(null)" : Marshal.PtrToStringAnsi(text);
}

static class Host
{
    static string TypeName(int type)
    {
        switch (type) {
        case Kovra.NodeTypeNone: return "None";
        case Kovra.NodeTypeCategory: return "Category";
        case Kovra.NodeTypeFile: return "File";
        default: return "Other";
        }
    }

    static void PrintRegistry(IntPtr registry)
    {
        Kovra.Must(Kovra.kovra_registry_path(registry, out IntPtr path));
        Kovra.Must(Kovra.kovra_registry_component_count(registry, out int count));
        Console.Write("defaults {0}: {1} components\n", Kovra.Text(path), count);
        for (int i = 0; i < count; ++i) {
            Kovra.Must(Kovra.kovra_registry_component_at(registry, i, out IntPtr component));
            Kovra.Must(Kovra.kovra_component_name(component, out IntPtr name));
            Kovra.Must(Kovra.kovra_component_rule_count(component, out int rules));
            Kovra.Must(Kovra.kovra_component_parameter_count(component, out int parameters));
            Console.Write("  {0}: {1} rules, parameters:", Kovra.Text(name), rules);
            for (int p = 0; p < parameters; ++p) {
                Kovra.Must(Kovra.kovra_component_parameter(component, p, out IntPtr parameter));
                Console.Write(" " + Kovra.Text(parameter));
            }
            Console.Write("\n");
        }
    }

    static void PrintItem(IntPtr tree, ulong node, int depth)
    {
        Kovra.Must(Kovra.kovra_tree_get_item(tree, node, out IntPtr item));
        Kovra.Must(Kovra.kovra_tree_item_type(item, out int type));
        Kovra.Must(Kovra.kovra_tree_item_key(item, out IntPtr key));
        Kovra.Must(Kovra.kovra_tree_item_display_name(item, out IntPtr name));
        Kovra.Must(Kovra.kovra_tree_item_equip_code(item, out IntPtr code));
        Console.Write("{0}{1} key={2} name={3} code={4}\n", new string(' ', 2 * depth + 2), TypeName(type),
                      Kovra.Text(key), Kovra.Text(name), Kovra.Text(code));
        Kovra.Must(Kovra.kovra_tree_item_destroy(item));
    }

    // Depth first, without recursion: the tree's depth is the file's to choose.
    static void PrintTree(IntPtr tree)
    {
        int depth = 0;
        Kovra.Must(Kovra.kovra_tree_root(tree, out ulong node));
        while (node != 0) {
            PrintItem(tree, node, depth);
            Kovra.Must(Kovra.kovra_tree_first_child(tree, node, out ulong next));
            if (next != 0) {
                node = next;
                ++depth;
                continue;
            }
            for (;;) {
                Kovra.Must(Kovra.kovra_tree_next_sibling(tree, node, out next));
                if (next != 0) {
                    break;
                }
                Kovra.Must(Kovra.kovra_tree_parent(tree, node, out node));
                --depth;
                if (node == 0) {
                    break;
                }
            }
            node = next;
        }
    }

    static int Main(string[] args)
    {
        if (args.Length < 5) {
            Console.Error.WriteLine("usage: Host DEFAULTS LIBRARY SAVED COMPONENT VALUES...");
            return 2;
        }
        string componentName = args[3];

        Kovra.Must(Kovra.kovra_registry_new(out IntPtr registry));
        if (Kovra.kovra_registry_open(registry, args[0]) != Kovra.Ok) {
            Console.Write("cannot open the defaults file {0}\n", args[0]);
            return 1;
        }
        PrintRegistry(registry);
        if (Kovra.kovra_registry_find_component(registry, componentName, out IntPtr component) != Kovra.Ok) {
            Console.Write("no component {0}\n", componentName);
            return 1;
        }

        Kovra.Must(Kovra.kovra_tree_new(out IntPtr tree));
        Kovra.Must(Kovra.kovra_tree_open(tree, args[1]));
        Console.Write("library {0}:\n", args[1]);
        PrintTree(tree);

        // Every drawing found goes into a new category at the end of the library.
        Kovra.Must(Kovra.kovra_tree_root(tree, out ulong root));
        Kovra.Must(Kovra.kovra_tree_item_new(Kovra.NodeTypeCategory, "Selected drawings", "SELECTED", null, out IntPtr item));
        Kovra.Must(Kovra.kovra_tree_insert(tree, item, root, Kovra.TreeLast, out ulong chosen));
        Kovra.Must(Kovra.kovra_tree_item_destroy(item));
        int found = 0;
        for (int i = 4; i < args.Length; ++i) {
            Kovra.Must(Kovra.kovra_component_get_file(component, args[i], out IntPtr file, out int status));
            Console.Write("{0} for {1}: {2} (status {3})\n", componentName, args[i], Kovra.Text(file), status);
            if (file != IntPtr.Zero) {
                string name = "Selected " + componentName + " " + ++found;
                Kovra.Must(Kovra.kovra_tree_item_new(Kovra.NodeTypeFile, name, Kovra.Text(file), componentName, out item));
                Kovra.Must(Kovra.kovra_tree_insert(tree, item, chosen, Kovra.TreeLast, out ulong added));
                Kovra.Must(Kovra.kovra_tree_item_destroy(item));
            }
        }

        bool saved = Kovra.kovra_tree_save(tree, args[2]) == Kovra.Ok;
        Console.Write("saved {0}: {1}\n", args[2], saved ? "yes" : "no");
        if (!saved) {
            return 1;
        }
        Kovra.Must(Kovra.kovra_tree_new(out IntPtr reread));
        Kovra.Must(Kovra.kovra_tree_open(reread, args[2]));
        Console.Write("library {0}:\n", args[2]);
        PrintTree(reread);

        Kovra.Must(Kovra.kovra_tree_destroy(reread));
        Kovra.Must(Kovra.kovra_tree_destroy(tree));
        Kovra.Must(Kovra.kovra_registry_destroy(registry));
        return 0;
    }
}
