"""Reading the screen tree the driver's `tree` command returns, as the scripts that play the app
by the automation protocol do."""


def find(node, name):
    """First descendant (or the node itself) with the name, depth first, like the driver."""
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def child(node, name):
    """The direct child with the name."""
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    return None


def visible(node):
    return bool(node and node.get("visible"))
