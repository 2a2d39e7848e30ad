#pragma once

#include <string_view>

// The status texts a transfer reports, shown as they are by every view: the
// progress dialog and the command-line tool.
namespace StatusTexts {
inline constexpr std::string_view Identificando = "Identificando equipamento...";
inline constexpr std::string_view Lendo = "Lendo configurações...";
inline constexpr std::string_view Gravando = "Gravando configurações...";
inline constexpr std::string_view Salvando = "Salvando as configurações...";

inline constexpr std::string_view ErroIdentificando = "Erro identificando equipamento!";
inline constexpr std::string_view Desconhecido = "Equipamento desconhecido!";
inline constexpr std::string_view VersaoNaoSuportada = "Versão não suportada!";
inline constexpr std::string_view ErroLendo = "Erro lendo configurações!";
inline constexpr std::string_view ErroGravando = "Erro gravando configurações!";
inline constexpr std::string_view ErroSalvando = "Erro salvando as configurações!";
}
