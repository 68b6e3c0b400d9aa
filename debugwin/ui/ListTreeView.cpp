// The list-tree window as a dock: a tree view with columns over the control's model.
