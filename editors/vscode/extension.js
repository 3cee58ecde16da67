// The VS Code side of tivora scripts: starts `tivora --lsp` for them and hands the editor to it.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration("tivora").get("path", "tivora");
  client = new LanguageClient(
    "tivora",
    "tivora",
    { run: { command, args: ["--lsp"] }, debug: { command, args: ["--lsp"] } },
    { documentSelector: [{ language: "tivora" }] },
  );
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
