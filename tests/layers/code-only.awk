# The code of a C++ source line, for the checks that read sources as text:
# codeOf(line) gives the line with its comments blanked (a block comment may
# span lines; call codeStart() before each file) and the contents of its
# string and character literals taken out ("" and '' stay), so that a
# check's pattern meets code alone. A preprocessor line keeps its strings (an
# include's path is its code). A line that starts with `*` outside a block
# comment is code like any other.
function codeStart() {
    inBlock = 0
    rawEnd = ""
}
function codeOf(line,    out, rest, at, c, preprocessor, delimiter, close_) {
    out = ""
    rest = line
    preprocessor = !inBlock && rawEnd == "" && line ~ /^[ \t]*#/
    while (rest != "") {
        if (inBlock) {
            at = index(rest, "*/")
            if (at == 0) return out
            rest = substr(rest, at + 2)
            out = out " "
            inBlock = 0
            continue
        }
        if (rawEnd != "") {
            at = index(rest, rawEnd)
            if (at == 0) return out
            rest = substr(rest, at + length(rawEnd))
            out = out "\""
            rawEnd = ""
            continue
        }
        if (!match(rest, /\/\/|\/\*|R"[^ ()\\\t]*\(|"|\047/)) return out rest
        out = out substr(rest, 1, RSTART - 1)
        c = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        if (c == "//") return out
        if (c == "/*") { inBlock = 1; continue }
        if (substr(c, 1, 1) == "R" && length(c) > 1) {
            # A raw string ends at )delimiter", on this line or a later one.
            if (RSTART > 1 && substr(out, length(out)) ~ /[A-Za-z_0-9]/) {
                out = out "R"
                rest = substr(c, 2) rest
                continue
            }
            delimiter = substr(c, 3, length(c) - 3)
            out = out "\""
            rawEnd = ")" delimiter "\""
            continue
        }
        # A plain string or character literal, to its unescaped end.
        close_ = c
        out = out c
        while (rest != "") {
            if (!match(rest, /\\.|["\047]/)) { rest = ""; break }
            if (substr(rest, RSTART, 1) == "\\") {
                if (preprocessor) out = out substr(rest, 1, RSTART + 1)
                rest = substr(rest, RSTART + 2)
                continue
            }
            if (substr(rest, RSTART, 1) == close_) {
                if (preprocessor) out = out substr(rest, 1, RSTART - 1)
                out = out close_
                rest = substr(rest, RSTART + 1)
                break
            }
            if (preprocessor) out = out substr(rest, 1, RSTART)
            rest = substr(rest, RSTART + 1)
        }
    }
    return out
}

# Run alone (awk -v lines=1 -f code-only.awk FILE...), it prints the code of
# each line of the files.
lines && FNR == 1 { codeStart() }
lines { print codeOf($0) }
