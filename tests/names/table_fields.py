"""How a field of names.table is written: "\\t", "\\n", "\\r" and "\\\\" stand
for a tab, a line end, a carriage return and a backslash. Read by the
table's own test and by the integrations' test of it."""


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\":
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)
