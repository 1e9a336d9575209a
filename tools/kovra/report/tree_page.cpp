/*
 * Writes tree.html, which compares the drawings the rules name with those the library tree lists
 * and then shows the tree as nested lists. The tree is walked twice in the same order, parents
 * before children: first to count and to collect the mismatches, which stand at the top of the
 * page, then to write the tree itself. Both directions of the comparison use folded names. The
 * page is created only after the first walk, so a tree that cannot be read leaves no page behind.
 */
#include "report/tree_page.h"

#include <set>

#include "cli.h"
#include "report/html_text.h"
#include "tree_walk.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

constexpr std::size_t kMostListed = 2000;  // drawings or rules listed in each cross-check
constexpr int kOpenLevels = 2;             // categories shown open down to this depth
constexpr std::size_t kMostTreeBytes = 1200000;  // the tree's part of the page

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string Text(const char* text)
{
    return text ? text : "";
}

std::string Number(long long n)
{
    return std::to_string(n);
}

// A list that stops growing at kMostListed items but goes on counting: after 2005 calls of Add,
// html holds 2000 items and More says "and 5 more."
struct Listing {
    std::string html;
    std::size_t count = 0;
    void Add(const std::string& item)
    {
        if (++count <= kMostListed) {
            html += item;
        }
    }
    std::string More() const
    {
        return count > kMostListed ? "<p class=\"more\">and " + Number(static_cast<long long>(count - kMostListed)) +
                                         " more.</p>\n"
                                   : std::string();
    }
};

}  // namespace

bool WriteTreePage(SiteFolder& site, const ReportModel& model, const std::string& libraryPath,
                   const std::string& treeBytes, const PageFrame& frame, std::string& why)
{
    // The defaults file and the tree file may differ in encoding, so each text is escaped with the
    // flag of the file it comes from.
    const bool defaultsUtf8 = model.check.source.utf8;
    // treeBytes serves only to tell the encoding, with a leading byte order mark skipped; the tree
    // is read from libraryPath.
    const bool utf8 = IsUtf8(treeBytes.size() >= 3 && treeBytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? treeBytes.substr(3)
                                                                                                     : treeBytes);
    CKovraTree tree;
    tree.CreateTree(libraryPath.c_str());
    // A file that gives no tree at all is named, not shown as an empty tree; a tree cut at
    // the expansion bound is shown with what it has.
    if (tree.GetFirstChild(tree.GetRoot()) == 0 && *tree.GetLastErrorText() != '\0') {
        why = tree.GetLastErrorText();
        return false;
    }
    // Holds the file of each rule that names one, even a rule that no case reaches or that the
    // checker finds dead.
    std::set<std::string> picked;
    for (const ComponentFacts& facts : model.components) {
        for (std::size_t r = 0; r < facts.rules.size(); ++r) {
            if (const char* file = facts.component->GetItem(static_cast<int>(r))->GetFile()) {
                picked.insert(Folded(file));
            }
        }
    }

    // First the cross-checks, which the page shows first, then the tree itself.
    std::set<std::string> listed;
    Listing unpicked;
    int categories = 0;
    int drawings = 0;
    const KovraNodeHandle root = tree.GetRoot();
    int climbed = 0;
    // Goes to the first child if there is one, else to the next node after this subtree. A file is
    // never searched for children. climbed matters only in the second walk.
    for (KovraNodeHandle node = root; node;) {
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const KovraNodeHandle child = item.GetNodeType() == NODE_TYPE_FILE ? 0 : tree.GetFirstChild(node);
        if (item.GetNodeType() == NODE_TYPE_FILE) {
            ++drawings;
            const std::string folded = Folded(Text(item.GetKey()));
            listed.insert(folded);
            if (!picked.count(folded)) {
                unpicked.Add("<li><span class=\"name\">" + HtmlText(Text(item.GetDisplayName()), utf8) +
                             "</span> <code>" + HtmlText(Text(item.GetKey()), utf8) + "</code></li>\n");
            }
        } else {
            // The root is not counted, which is why the sum of all nodes further down adds 1.
            categories += node != root;
        }
        node = child ? child : NextAfterSubtree(tree, root, node, climbed);
    }
    Listing unlisted;
    for (const ComponentFacts& facts : model.components) {
        for (std::size_t r = 0; r < facts.rules.size(); ++r) {
            const char* file = facts.component->GetItem(static_cast<int>(r))->GetFile();
            if (!file || !*file || listed.count(Folded(file))) {
                continue;
            }
            // The link leads to the first part of the component's page. When the page is split the
            // rule may be on another part, so the anchor is left out.
            const std::string anchor = facts.parts == 1 ? "#rule-" + Number(static_cast<long long>(r + 1)) : "";
            unlisted.Add("<li><a href=\"components/" + ComponentPageName(facts, 1) + anchor + "\">" +
                         HtmlText(facts.component->GetName(), defaultsUtf8) + " rule " +
                         Number(static_cast<long long>(r + 1)) + "</a> <code>" + HtmlText(file, defaultsUtf8) +
                         "</code></li>\n");
        }
    }

    std::unique_ptr<SiteFile> page = site.Create("tree.html", why);
    if (!page) {
        return false;
    }
    // A copy, so the caller's frame keeps its title. treeName is raw bytes and is escaped at each
    // use, while title is already HTML.
    PageFrame pageFrame = frame;
    pageFrame.title = "Library tree \xE2\x80\x94 " + HtmlText(frame.treeName, utf8);
    page->Write(PageHead(pageFrame));
    // These counts are the full ones, even where the lists below are cut short.
    page->Write("<h1>" + HtmlText(frame.treeName, utf8) + "</h1>\n<p class=\"summary\">" + Number(categories) +
                " categor" + (categories == 1 ? "y" : "ies") + ", " + Number(drawings) + " drawing" +
                (drawings == 1 ? "" : "s") + "; " + Number(static_cast<long long>(unpicked.count)) +
                " no rule picks; " + Number(static_cast<long long>(unlisted.count)) + " rule" +
                (unlisted.count == 1 ? " picks a drawing" : "s pick drawings") + " the tree does not list.</p>\n");
    page->Write("<section id=\"unpicked\">\n<h2>Drawings no rule picks</h2>\n" +
                (unpicked.count ? "<ul>\n" + unpicked.html + "</ul>\n" + unpicked.More()
                                : std::string("<p class=\"none\">None.</p>\n")) +
                "</section>\n<section id=\"unlisted\">\n<h2>Rules whose drawing the tree does not list</h2>\n" +
                (unlisted.count ? "<ul>\n" + unlisted.html + "</ul>\n" + unlisted.More()
                                : std::string("<p class=\"none\">None.</p>\n")) +
                "</section>\n");

    std::string body = "<section id=\"tree\">\n<h2>Tree</h2>\n<ul class=\"tree\">\n";
    int depth = 0;
    std::size_t flushed = 0;
    int shown = 0;
    bool cut = false;
    // shown is the number of nodes already written. depth is the number of categories still open
    // around the current node.
    for (KovraNodeHandle node = root; node; ++shown) {
        // Tested before each node, so the tree can pass the limit by one node and the closing
        // tags.
        if (flushed + body.size() > kMostTreeBytes) {
            // The rest would make the page too big: the open levels are closed and the cut said.
            for (; depth > 0; --depth) {
                body += "</ul>\n</details></li>\n";
            }
            // With 10 categories, 89 drawings and the root there are 100 nodes; a cut after 40
            // leaves 60 more items.
            body += "</ul>\n<p class=\"more\">The tree is cut here, to keep the page small: " +
                    Number(categories + drawings + 1 - shown) + " more items; <code>kovra tree</code> prints them all.</p>\n";
            cut = true;
            break;
        }
        const CKovraTreeNode item = tree.GetNodeItem(node);
        // The root goes by the tree file's name instead of its own display name.
        const std::string name = HtmlText(node == root ? frame.treeName : Text(item.GetDisplayName()), utf8);
        const std::string key = HtmlText(Text(item.GetKey()), utf8);
        const bool isFile = item.GetNodeType() == NODE_TYPE_FILE;
        const KovraNodeHandle child = isFile ? 0 : tree.GetFirstChild(node);
        if (isFile) {
            const bool isPicked = picked.count(Folded(Text(item.GetKey()))) > 0;
            body += std::string("<li class=\"drawing") + (isPicked ? "" : " unpicked") + "\"><span class=\"name\">" +
                    name + "</span> <code>" + key + "</code> <span class=\"code\">" +
                    HtmlText(Text(item.GetEquipCode()), utf8) + "</span>" +
                    (isPicked ? "" : " <span class=\"tag\">no rule picks it</span>") + "</li>\n";
        } else {
            // With kOpenLevels at 2, the root and the categories right under it start open.
            body += std::string("<li class=\"category\"><details") + (depth < kOpenLevels ? " open" : "") +
                    "><summary><span class=\"name\">" + name + "</span>" +
                    (node == root ? std::string() : " <code>" + key + "</code>") + "</summary>\n<ul>\n";
            // The walk never goes down into an empty category, so no later climb would close it.
            if (!child) {
                body += "</ul>\n</details></li>\n";
            }
        }
        // Written out in pieces to keep body small; flushed remembers their size for the limit
        // above.
        if (body.size() > 65536) {
            page->Write(body);
            flushed += body.size();
            body.clear();
        }
        if (child) {
            node = child;
            ++depth;
            continue;
        }
        // climbed is the number of levels left behind, and each of them closes one category. After
        // the last node this closes the root as well.
        node = NextAfterSubtree(tree, root, node, climbed);
        for (int i = 0; i < climbed; ++i) {
            body += "</ul>\n</details></li>\n";
        }
        depth -= climbed;
    }
    // The cut has already closed the outermost list, so only the section is left to close.
    body += cut ? "</section>\n" : "</ul>\n</section>\n";
    page->Write(body);
    page->Write(PageFoot(pageFrame, {"report.js"}));
    // Write reports no failure; Commit finds it in the stream's error flag. A page dropped before
    // Commit is removed by its destructor.
    return page->Commit(why);
}

}  // namespace kovra_tool
