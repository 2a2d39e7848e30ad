#include "cli/program/HelpText.h"

#include "cli/parameters/ParameterText.h"
#include "config/Modelos.h"
#include "platform/serial/SerialPort.h"

namespace {

constexpr const char* Help = R"(Uso: kv38t [-p PORTA] COMANDO [ARGUMENTOS] [OPÇÕES]

Configura os parâmetros de comunicação de um equipamento KV38T 2.xx pela
linha serial RS-485, com as mesmas trocas do KV38T2xxConfig. Uma porta por
execução; as opções podem vir antes ou depois do comando.

Comandos:
  ports [--probe] [--json]       lista as portas seriais presentes; com --probe,
                                 pergunta a cada uma qual equipamento responde
  identify [--json]              modelo, versão, layout e tamanho do bloco
  show [--json]                  os parâmetros do equipamento
  set NOME=VALOR... [--restart]  lê, altera os parâmetros dados, grava e salva
  backup ARQUIVO [--force]       guarda o bloco de configuração inteiro em ARQUIVO
  restore ARQUIVO [--restart]    grava um backup de volta no equipamento e salva
  restart                        reinicia o equipamento

Opções:
  -p, --port PORTA      a porta serial (padrão: {PORT})
  --json                o resultado em JSON (ports, identify, show)
  --probe               ports: envia um pedido de identificação a cada porta
  --link-folder PASTA   ports: procura ligações para pseudo-terminais em PASTA
                        em vez de /dev (Linux)
  --force               backup: substitui um ARQUIVO que já existe
  --restart             set, restore: reinicia o equipamento depois de salvar
  --trace               cada quadro trocado com o equipamento, na saída de
                        erro, um por linha: segundos desde a abertura da
                        porta, > enviado ou < recebido, os bytes em hexadecimal
  -h, --help            mostra esta ajuda
  -V, --version         mostra a versão

Parâmetros de set (NOME, valores permitidos, rótulo em show):
{PARAMETERS}  Valores em decimal, sem sinal. Um nome ou valor inválido recusa o
  comando inteiro, e nada é gravado.

Exemplos:
  kv38t ports --probe
  kv38t -p {PORT} identify
  kv38t -p {PORT} show --json
  kv38t -p {PORT} set DeviceID=1234 StationAddress=5 --restart
  kv38t -p {PORT} backup antes.json
  kv38t -p {PORT} restore antes.json --restart
  kv38t -p {PORT} restart

O progresso e os erros vão para a saída de erro, os resultados para a saída
padrão. Ctrl-C deixa terminar a troca em curso e para antes da seguinte.
Um passo que falha mostra o seu texto e, abaixo, a causa ("Causa: CRC
inválido na resposta à leitura do endereço 256", ou o texto da porta). Com
--json, uma falha de identify ou show põe na saída padrão um só objeto,
{"error": {"step", "failure", "cause", "address"}} (man kv38t).

Um backup é recusado inteiro, antes de abrir a porta, se não for exatamente
o que o kv38t grava: bloco que não confere com a sua soma de verificação,
campo repetido ou desconhecido, "parameters" diferente do que o bloco
contém (restore grava o bloco; os parâmetros se mudam com set).

Códigos de saída:
  0    sucesso
  1    falha do equipamento, da porta ou do arquivo de backup; em ports
       --probe, nenhum equipamento respondeu em porta alguma
  2    erro de uso ou de entrada; nada foi gravado no equipamento
  3    o equipamento não confirmou o reinício (em set e restore, depois
       de salvar as configurações)
  130  interrompido
)";

std::string ParameterLines(std::string_view model)
{
    std::string lines = "  " + std::string(model) + ":\n";
    for (const Parameter* p : ParametersOf(model)) {
        std::string line = "    " + std::string(p->name);
        line.resize(22, ' ');
        line += AllowedText(*p);
        line.resize(52, ' ');
        lines += line + std::string(p->label) + "\n";
    }
    return lines;
}

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& by)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + by.size()))
        text.replace(at, placeholder.size(), by);
}

}

std::string HelpText()
{
    std::string help = Help;
    ReplaceAll(help, "{PORT}", SerialPort::DefaultPortName);
    ReplaceAll(help, "{PARAMETERS}", ParameterLines(Modelos::KV38T_B) + ParameterLines(Modelos::KV38T_M));
    return help;
}

std::string VersionText()
{
    return "kv38t " KV38T_VERSION "\n";
}
