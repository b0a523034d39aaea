# The virtual members of a source that yield a document: that return a json
# value, or fill one they are handed (a json reference or pointer that is not
# const). Each member is read whole over its lines; prints
# "<file>:<line>:<class>" with the line where the member starts and the class
# or struct that declares it. Needs code-only.awk before it.
FNR == 1 { codeStart(); owner = ""; member = ""; start = 0 }
{
    text = codeOf($0)
    if (match(text, /(^|[^A-Za-z_0-9])(class|struct)[ \t]+([A-Z_][A-Z0-9_]*[ \t]+)?[A-Za-z_][A-Za-z_0-9]*[ \t]*(final[ \t]*)?(:[^:]|\{|$)/)) {
        name = substr(text, RSTART, RLENGTH)
        sub(/^[^A-Za-z_]*(class|struct)[ \t]+/, "", name)
        if (name ~ /^[A-Z_][A-Z0-9_]*[ \t]+[A-Za-z_]/) sub(/^[A-Z_][A-Z0-9_]*[ \t]+/, "", name)
        sub(/[^A-Za-z_0-9].*/, "", name)
        owner = name
    }
    if (member == "" && text ~ /(^|[^A-Za-z_0-9])virtual[ \t]/) { member = " "; start = FNR }
    if (member != "") {
        member = member " " text
        if (text ~ /[;{]/) {
            sub(/[;{].*/, "", member)
            handed = member
            gsub(/const[ \t]+json::[A-Za-z_0-9]+[ \t]*[&*]/, "", handed)
            if (member ~ /virtual[ \t]+(const[ \t]+)?json::/ || handed ~ /json::[A-Za-z_0-9]+[ \t]*[&*]/)
                print FILENAME ":" start ":" owner
            member = ""
        }
    }
}
