/* The example host of examples/host written against the C interface: it loads the
 * defaults registry, asks a component for the drawing that fits some equipment, adds
 * the drawings found to the library tree and saves the tree. It prints what the C++
 * host prints, byte for byte.
 *
 * kovra_c_host DEFAULTS LIBRARY SAVED COMPONENT VALUES... */

#include <kovra/kovra_c.h>

#include <stdio.h>
#include <stdlib.h>

/* Runs a registry and a library tree through C calls that hand their results back through pointers
   and report success as a kovra_result. Must wraps the calls whose failure ends the run, while
   main compares opening the registry, finding the component and saving with KOVRA_OK itself, to
   print its own message. Tree items, whether made by main or fetched by PrintItem, are destroyed
   by the code that got them. Texts can come back null, so most pass through Text before printf,
   where a null for %s is undefined. */
static const char* Text(const char* text)
{
    return text ? text : "(null)";
}

static const char* TypeName(int32_t type)
{
    switch (type) {
    case KOVRA_NODE_TYPE_NONE:
        return "None";
    case KOVRA_NODE_TYPE_CATEGORY:
        return "Category";
    case KOVRA_NODE_TYPE_FILE:
        return "File";
    }
    return "Other";
}

/* Every call below either works or ends the program with the library's message. */
static void Must(kovra_result result)
{
    if (result != KOVRA_OK) {
        /* The message is fetched before any other library call is made. Leaving through exit skips
           the destroy calls in main, so open handles last until the process ends. */
        fprintf(stderr, "kovra: %s\n", kovra_last_error());
        exit(1);
    }
}

static void PrintRegistry(kovra_registry* registry)
{
    const char* path = NULL;
    int count = 0;
    int i;
    Must(kovra_registry_path(registry, &path));
    Must(kovra_registry_component_count(registry, &count));
    printf("defaults %s: %d components\n", Text(path), count);
    for (i = 0; i < count; ++i) {
        kovra_component* component = NULL;
        const char* name = NULL;
        int rules = 0;
        int parameters = 0;
        int p;
        Must(kovra_registry_component_at(registry, i, &component));
        Must(kovra_component_name(component, &name));
        Must(kovra_component_rule_count(component, &rules));
        Must(kovra_component_parameter_count(component, &parameters));
        printf("  %s: %d rules, parameters:", Text(name), rules);
        for (p = 0; p < parameters; ++p) {
            const char* parameter = NULL;
            Must(kovra_component_parameter(component, p, &parameter));
            printf(" %s", parameter);
        }
        printf("\n");
    }
}

static void PrintItem(const kovra_tree* tree, kovra_node node, int depth)
{
    int32_t type = 0;
    const char* key = NULL;
    const char* name = NULL;
    const char* code = NULL;
    Must(kovra_tree_node(tree, node, &type, &name, &key, &code));
    printf("%*s%s key=%s name=%s code=%s\n", 2 * depth + 2, "", TypeName(type), Text(key), Text(name), Text(code));
}

/* Depth first, without recursion: the tree's depth is the file's to choose. */
static void PrintTree(const kovra_tree* tree)
{
    int depth = 0;
    int change = 0;
    kovra_node node = 0;
    Must(kovra_tree_walk(tree, 0, &node, NULL));
    while (node) {
        PrintItem(tree, node, depth);
        Must(kovra_tree_walk(tree, node, &node, &change));
        depth += change;
    }
}

int main(int argc, char** argv)
{
    kovra_registry* registry = NULL;
    kovra_component* component = NULL;
    kovra_tree* tree = NULL;
    kovra_tree* reread = NULL;
    kovra_tree_item* item = NULL;
    kovra_node root = 0;
    kovra_node chosen = 0;
    const char* componentName;
    int found = 0;
    int saved;
    int i;

    /* Six counts the program name, the four fixed arguments and at least one values text. Wrong
       usage returns 2, other failures 1. */
    if (argc < 6) {
        fprintf(stderr, "usage: %s DEFAULTS LIBRARY SAVED COMPONENT VALUES...\n", argv[0]);
        return 2;
    }
    componentName = argv[4];

    Must(kovra_registry_new(&registry));
    if (kovra_registry_open(registry, argv[1]) != KOVRA_OK) {
        printf("cannot open the defaults file %s\n", argv[1]);
        return 1;
    }
    PrintRegistry(registry);

    /* The component is reached through the registry and asked for files further down, so the
       registry is destroyed last. */
    if (kovra_registry_find_component(registry, componentName, &component) != KOVRA_OK) {
        printf("no component %s\n", componentName);
        return 1;
    }

    Must(kovra_tree_new(&tree));
    Must(kovra_tree_open(tree, argv[2]));
    printf("library %s:\n", argv[2]);
    PrintTree(tree);

    /* Every drawing found goes into a new category at the end of the library. */
    Must(kovra_tree_root(tree, &root));
    Must(kovra_tree_item_new(KOVRA_NODE_TYPE_CATEGORY, "Selected drawings", "SELECTED", NULL, &item));
    Must(kovra_tree_insert(tree, item, root, KOVRA_TREE_LAST, &chosen));
    /* Inserting leaves the item with the caller, who destroys it here; from now on the new
       category is reached through the handle in chosen. */
    Must(kovra_tree_item_destroy(item));
    for (i = 5; i < argc; ++i) {
        const char* file = NULL;
        int status = -1;
        Must(kovra_component_get_file(component, argv[i], &file, &status));
        printf("%s for %s: %s (status %d)\n", componentName, argv[i], Text(file), status);
        /* Without a matching drawing the line above has printed "(null)", nothing is inserted and
           the numbering does not advance. */
        if (file) {
            char name[256];
            kovra_node added = 0;
            /* A long component name is cut to fit the 255 characters and the final zero. The
               number counts drawings found, not arguments: if the first and third values find a
               file for Pump, the names are "Selected Pump 1" and "Selected Pump 2". */
            snprintf(name, sizeof name, "Selected %s %d", componentName, ++found);
            Must(kovra_tree_item_new(KOVRA_NODE_TYPE_FILE, name, file, componentName, &item));
            Must(kovra_tree_insert(tree, item, chosen, KOVRA_TREE_LAST, &added));
            Must(kovra_tree_item_destroy(item));
        }
    }

    saved = kovra_tree_save(tree, argv[3]) == KOVRA_OK;
    printf("saved %s: %s\n", argv[3], saved ? "yes" : "no");
    if (!saved) {
        return 1;
    }

    /* Opens the saved file in a new tree, so the second listing shows what the file holds rather
       than what is in memory. */
    Must(kovra_tree_new(&reread));
    Must(kovra_tree_open(reread, argv[3]));
    printf("library %s:\n", argv[3]);
    PrintTree(reread);

    Must(kovra_tree_destroy(reread));
    Must(kovra_tree_destroy(tree));
    Must(kovra_registry_destroy(registry));
    return 0;
}
