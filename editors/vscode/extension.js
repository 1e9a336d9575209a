'use strict';
// Starts `kovra lsp` for the table files and cases files the editor opens; the server
// does the rest (findings, fixes, formatting, the outline).

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('kovra').get('path') || 'kovra';
  // The program is started directly with its arguments, never through a shell.
  const server = { command, args: ['lsp'] };
  const documents = [
    { scheme: 'file', language: 'kovra-table' },
    { scheme: 'file', language: 'kovra-cases' },
    { scheme: 'untitled', language: 'kovra-table' },
  ];
  client = new LanguageClient('kovra', 'kovra', server, { documentSelector: documents });
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('kovra.path')) {
        vscode.window.showInformationMessage('kovra: reload the window to start the new kovra program.');
      }
    }),
  );
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
